#!/usr/bin/env bash
# Measures the real executable in a private X server:
#   - the time from its start until its window is mapped (target: within 100 ms),
#   - the processor time the idle test card uses over 10 s (target: at most 0.5 % of one core),
#   - its private memory (RssAnon) against an empty SDL window of the same size
#     with a renderer (target: at most 4 MB above it).
# Given a benchmark executable as well, it runs that in the same X server.
# Exits 1 when a target is missed.
#
# usage: tools/measure.sh [path/to/zwirbelix] [path/to/zwirbelix_bench]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$here/build/zwirbelix}")"
bench="${2:+$(realpath "$2")}"
scale=2
# shellcheck source-path=SCRIPTDIR/.. source=tests/smoke/lib.sh
source "$here/tests/smoke/lib.sh" "$exe"

missed=0
verdict() {  # met?(0/1) text
  if [ "$1" -eq 0 ]; then
    echo "  met:    $2"
  else
    echo "  MISSED: $2"
    missed=1
  fi
}

# ---- helpers built for this run ------------------------------------------

cat >"$zw_work/map_watch.c" <<'EOF'
/* Prints the wall-clock time (ns) at which the first window is mapped. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>
int main(void) {
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  puts("ready");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) {
      struct timespec ts;
      clock_gettime(CLOCK_REALTIME, &ts);
      printf("%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
      return 0;
    }
  }
}
EOF
cat >"$zw_work/empty_window.c" <<'EOF'
/* An SDL window of the game's size with a renderer, showing black until
   closed; with a second argument it draws one canvas-sized texture first, the
   least any picture costs the renderer. */
#include <SDL.h>
#include <stdlib.h>
int main(int argc, char **argv) {
  int scale = argc > 1 ? atoi(argv[1]) : 1;
  int textured = argc > 2;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window *w = SDL_CreateWindow("Empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                   480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer *r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_RenderSetLogicalSize(r, 640, 480);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (textured) {
    SDL_Texture *t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    static Uint32 black[640 * 480];
    SDL_UpdateTexture(t, NULL, black, 640 * 4);
    SDL_RenderCopy(r, t, NULL, NULL);
  }
  SDL_RenderPresent(r);
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
EOF
cc -O2 -o "$zw_work/map_watch" "$zw_work/map_watch.c" -lX11 || zw_fail "cannot build the map watcher (libx11-dev)"
# shellcheck disable=SC2046  # pkg-config's flags are meant to split
cc -O2 -o "$zw_work/empty_window" "$zw_work/empty_window.c" $(pkg-config --cflags --libs sdl2) ||
  zw_fail "cannot build the empty window (libsdl2-dev)"

cpu_ticks() {  # pid: user + system time in clock ticks
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"  # past the command name
  # shellcheck disable=SC2086
  set -- $stat
  echo $((${12} + ${13}))
}

rss_anon_kb() {  # pid
  awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"
}

stop_app() {
  zw_keys Escape
  zw_wait_exit 10
  [ "$zw_status" -eq 0 ] || zw_fail "the executable ended with status $zw_status"
}

zw_start_x 1920x1080x24
echo "Measured under Xvfb $DISPLAY at scale $scale on $(nproc) cores (load $(cut -d' ' -f1-3 /proc/loadavg))"

# ---- start-up until the window is mapped ----------------------------------

echo "Start until the window is mapped (5 runs):"
times=()
for _ in 1 2 3 4 5; do
  "$zw_work/map_watch" >"$zw_work/map.out" &
  watcher=$!
  for ((i = 0; i < 100; i++)); do
    grep -q ready "$zw_work/map.out" 2>/dev/null && break
    sleep 0.02
  done
  start=$(date +%s%N)
  zw_start_app --test-card --scale "$scale"
  wait "$watcher" || zw_fail "the map watcher failed"
  mapped=$(tail -n 1 "$zw_work/map.out")
  times+=($(((mapped - start) / 1000)))
  zw_wait_window 20
  stop_app
done
mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
median_us=${sorted[2]}
echo "  runs (ms): $(for t in "${times[@]}"; do printf '%d.%d ' $((t / 1000)) $((t % 1000 / 100)); done)"
verdict $((median_us > 100000)) "median $((median_us / 1000)).$((median_us % 1000 / 100)) ms (target within 100 ms)"

# ---- idle processor time -----------------------------------------------------

echo "Idle test card over 10 s:"
zw_start_app --test-card --scale "$scale"
zw_wait_window 20
sleep 1
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$zw_app_pid")
t0=$(date +%s%N)
sleep 10
after=$(cpu_ticks "$zw_app_pid")
t1=$(date +%s%N)
used_ms=$(((after - before) * 1000 / hz))
wall_ms=$(((t1 - t0) / 1000000))
# Per mille of one core, to one decimal: used / wall * 1000.
permille_x10=$((used_ms * 10000 / wall_ms))
echo "  $used_ms ms of processor time in $wall_ms ms"
verdict $((permille_x10 > 50)) "$((permille_x10 / 100)).$((permille_x10 % 100 / 10))$((permille_x10 % 10)) % of one core (target at most 0.5 %)"

# ---- private memory ------------------------------------------------------------

game_kb=$(rss_anon_kb "$zw_app_pid")
stop_app
"$zw_work/empty_window" "$scale" &
empty_pid=$!
sleep 2
empty_kb=$(rss_anon_kb "$empty_pid")
kill "$empty_pid"
wait "$empty_pid" 2>/dev/null || true
extra_kb=$((game_kb - empty_kb))
"$zw_work/empty_window" "$scale" texture &
empty_pid=$!
sleep 2
textured_kb=$(rss_anon_kb "$empty_pid")
kill "$empty_pid"
wait "$empty_pid" 2>/dev/null || true
echo "Private memory (RssAnon): game $game_kb kB, empty SDL window $empty_kb kB," \
  "empty window that has drawn one canvas-sized texture $textured_kb kB"
echo "  the game's own share, above the window with a texture: $((game_kb - textured_kb)) kB"
verdict $((extra_kb > 4096)) "$extra_kb kB above the empty window (target at most 4096 kB)"

# ---- benchmarks ------------------------------------------------------------------

if [ -n "$bench" ]; then
  echo "Benchmarks:"
  "$bench"
fi

exit "$missed"
