#!/usr/bin/env bash
# Under Xvfb, whose GL draws in software, the game presents through SDL's
# software renderer and loads no GL library at all; a user's own
# SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION is left as it is.
# ZW_TRACE_FIRST_FRAME makes the game name its renderer at the first frame.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x 1400x1100x24
cd "$zw_work"

trace_line() { grep -m1 'first frame at' "$zw_work/app.err" 2>/dev/null; }
gl_libraries() { { grep -oE '/[^ ]*(libGL|libGLX|libEGL|libOpenGL|_dri\.so|libgallium)[^ /]*$' "/proc/$zw_app_pid/maps" || true; } | sort -u | xargs; }

# Runs the title screen with the given environment until its first frame and
# sets path (renderer, framebuffer acceleration) and gl (the GL libraries mapped).
run() {  # environment assignments...
  : >"$zw_work/app.err"  # the program opens it a moment later: the wait must not read the run before's
  env ZW_TRACE_FIRST_FRAME=1 "$@" "$ZW_EXE" --scale 1 --mute >"$zw_work/app.out" 2>"$zw_work/app.err" &
  zw_app_pid=$!
  zw_wait_for -t 20 "no first frame with $*" trace_line
  sleep 0.5  # time for a GL library loaded after the first frame, which must not come
  path="$(trace_line | sed -n 's/.*, renderer \(.*\)$/\1/p')"
  gl="$(gl_libraries)"
  zw_stop "$zw_app_pid"
  zw_app_pid=""
}

run
zw_expect_eq "the path chosen under Xvfb" "software, framebuffer acceleration 0" "$path"
zw_expect_eq "GL libraries loaded on the software path" "" "$gl"

run SDL_RENDER_DRIVER=opengl
zw_expect_eq "the user's SDL_RENDER_DRIVER" "opengl, framebuffer acceleration default" "$path"
[ -n "$gl" ] || zw_fail "a GL renderer without a GL library: the check above cannot see one"

run SDL_FRAMEBUFFER_ACCELERATION=1
zw_expect_eq "the user's SDL_FRAMEBUFFER_ACCELERATION" "opengl, framebuffer acceleration 1" "$path"
echo "presenting path: ok"
