# shellcheck shell=bash disable=SC2034  # the zw_ variables are read by the scripts that source this
# Helpers for the smoke tests: the real executable in a private X server.
# Sourced by a test script, which gets the executable's path as $1. Works with
# no terminal and as root; the only display used is the one started here.
set -euo pipefail

ZW_EXE="${ZW_EXE:-${1:?usage: $0 path/to/zwirbelix}}"
ZW_EXE="$(realpath "$ZW_EXE")"  # the scripts change directory
zw_work="$(mktemp -d "${TMPDIR:-/tmp}/zw-smoke.XXXXXX")"
zw_xvfb_pid=""
zw_app_pid=""
zw_wm_pid=""
zw_window=""
zw_status=""  # set by zw_wait_exit

# Nothing of the caller's desktop may leak in.
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER \
  SDL_FRAMEBUFFER_ACCELERATION LIBGL_ALWAYS_SOFTWARE GALLIUM_DRIVER
# Nor its settings: the keys a test presses write them here.
export XDG_CONFIG_HOME="$zw_work/config"
# Nor its home and the folders beside it, where the window manager, the GL
# driver's cache and the sound and message buses may write: tests run side
# by side, each in a world of its own.
export HOME="$zw_work/world/home" XDG_CACHE_HOME="$zw_work/world/cache" XDG_DATA_HOME="$zw_work/world/data" \
  XDG_STATE_HOME="$zw_work/world/state" XDG_RUNTIME_DIR="$zw_work/world/run"
mkdir -m 700 "$zw_work/world"
mkdir -m 700 "$HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER

# ZW_PRESENTING_PATH=gl runs a test on a GL renderer (Mesa's software one
# under Xvfb) instead of the software renderer the game picks there itself.
case "${ZW_PRESENTING_PATH:-}" in
  "" | software) ;;
  gl) export SDL_RENDER_DRIVER=opengl ;;
  *) echo "ZW_PRESENTING_PATH: software or gl, not '$ZW_PRESENTING_PATH'" >&2; exit 2 ;;
esac

# Ends a process and waits for it; one that ignores the request (a program
# stuck in a window-system call) is killed after a few seconds.
zw_stop() {  # pid
  kill "$1" 2>/dev/null || return 0
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

zw_cleanup() {
  local status=$?
  [ -z "$zw_app_pid" ] || zw_stop "$zw_app_pid"
  [ -z "$zw_wm_pid" ] || zw_stop "$zw_wm_pid"
  [ -z "$zw_xvfb_pid" ] || zw_stop "$zw_xvfb_pid"
  rm -rf "$zw_work"
  exit "$status"
}
trap zw_cleanup EXIT
trap 'exit 130' INT TERM

# A script may define zw_on_fail to add what it knows to a failure's report.
zw_fail() {
  echo "FAIL: $*" >&2
  if declare -F zw_on_fail >/dev/null; then zw_on_fail >&2; fi
  if [ -s "$zw_work/app.err" ]; then
    echo "--- the executable's error output:" >&2
    tail -n 20 "$zw_work/app.err" >&2
  fi
  exit 1
}

zw_expect_eq() {  # what, expected, actual
  [ "$2" = "$3" ] || zw_fail "$1: expected '$2', got '$3'"
}

# Waits up to 20 s until a background process is ready (the command holds);
# fails with its log when it ends or does not get ready.
zw_await_ready() {  # pid, log file, what, command...
  local pid="$1" log="$2" what="$3" i
  shift 3
  for ((i = 0; i < 400; i++)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$log" >&2 || true
  zw_fail "$what did not start"
}

# Starts Xvfb on a free display number and exports DISPLAY for it.
# shellcheck disable=SC2120  # the screen is the caller's to choose, or not
zw_start_x() {  # [screen]
  local screen="${1:-1920x1080x24}"
  local numfile="$zw_work/display"
  : >"$numfile"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" 2>"$zw_work/xvfb.log" &
  zw_xvfb_pid=$!
  zw_await_ready "$zw_xvfb_pid" "$zw_work/xvfb.log" Xvfb grep -q '^[0-9][0-9]*$' "$numfile"
  DISPLAY=":$(head -n 1 "$numfile")"
  export DISPLAY
}

# Starts a window manager and waits until it manages windows: a window mapped
# while it is still starting can be left unmapped for good, and the program
# that waits for its window to appear then waits for ever.
zw_start_wm() {
  local ready="$zw_work/wm-ready"
  openbox --sm-disable --startup "touch '$ready'" >"$zw_work/openbox.log" 2>&1 &
  zw_wm_pid=$!
  zw_await_ready "$zw_wm_pid" "$zw_work/openbox.log" "the window manager" test -e "$ready"
}

# Starts the executable with the given arguments in the background; its output
# goes to $zw_work/app.out and app.err.
# In a sanitizer build, leaks are not checked here: the window system's
# libraries (D-Bus, the GL driver) keep allocations to the end of the process
# and their stacks cannot be told from ours. The unit tests check for leaks.
zw_start_app() {
  # Emptied here: the started program opens them a moment later, and a wait
  # for their lines must not find the run before's.
  : >"$zw_work/app.out"
  : >"$zw_work/app.err"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$ZW_EXE" "$@" >"$zw_work/app.out" 2>"$zw_work/app.err" &
  zw_app_pid=$!
}

# Waits until the game's window is mapped and sets zw_window to its id.
zw_wait_window() {
  local timeout="${1:-20}"
  zw_window="$(timeout "$timeout" xdotool search --sync --onlyvisible --name '^Zwirbelix$' 2>/dev/null | head -n 1)" || true
  if [ -z "$zw_window" ]; then
    cat "$zw_work/app.err" >&2 || true
    zw_fail "no Zwirbelix window within ${timeout}s"
  fi
}

# Closes the game's window the way a player does: activated, then Alt+F4 to
# the window manager. On a loaded machine the key can be lost while the focus
# is still moving; when the window is still there after 5 s the key goes once
# more, and says so. The caller then waits for the exit with zw_wait_exit.
zw_close_window() {  # what
  local i
  xdotool windowactivate --sync "$zw_window" >/dev/null 2>&1 || zw_fail "cannot activate the window, $1"
  xdotool key --clearmodifiers alt+F4
  for ((i = 0; i < 100; i++)); do
    kill -0 "$zw_app_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  if xwininfo -id "$zw_window" >/dev/null 2>&1; then
    echo "note: the window was still open 5 s after Alt+F4, $1; sending it again" >&2
    xdotool windowactivate --sync "$zw_window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
  fi
}

# Picks up the blue peg (colour 3 of the tray) at scale 1. The greeting clips
# play before the board takes clicks, so it clicks until the peg is carried.
zw_pick_blue_peg() {
  local try
  for ((try = 0; ; try++)); do
    ((try < 20)) || zw_fail "a click on colour 3 does not pick up its peg"
    xdotool mousemove --window "$zw_window" 244 112 click 1
    sleep 0.3
    zw_screenshot "$zw_work/shot.png"
    [ "$(zw_pixel "$zw_work/shot.png" 176 159)" = 0000FF ] && return 0
  done
}

# The window's picture as a PNG file, one file pixel per window pixel.
zw_screenshot() {  # file
  import -window "$zw_window" "$1" || zw_fail "screenshot failed"
}

# A pixel's colour as RRGGBB in upper-case hex.
zw_pixel() {  # file x y
  local hex
  hex="$(convert "$1" -format "%[hex:p{$2,$3}]" info:)" || zw_fail "cannot read pixel ($2, $3) of $1"
  echo "${hex:0:6}"
}

# Types keys (xdotool key names) into the game's window.
zw_keys() {
  xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
  xdotool key --delay 50 "$@"
}

# Waits for the executable to exit and sets zw_status to its exit status, or
# to 124 when it is still running after timeout seconds (it is then killed).
zw_wait_exit() {  # timeout
  local ticks=$((${1:-10} * 20)) i
  for ((i = 0; i < ticks; i++)); do
    kill -0 "$zw_app_pid" 2>/dev/null || break
    sleep 0.05
  done
  zw_status=0
  if kill -0 "$zw_app_pid" 2>/dev/null; then
    # Where its threads wait tells a hang in a system call from a busy loop.
    local task waits=""
    for task in /proc/"$zw_app_pid"/task/*; do
      waits="$waits $(cat "$task/comm" 2>/dev/null):$(cat "$task/wchan" 2>/dev/null)"
    done
    echo "note: the program was still running after ${1:-10} s; its threads wait in:$waits" >&2
    kill "$zw_app_pid" 2>/dev/null || true
    wait "$zw_app_pid" 2>/dev/null || true
    zw_status=124
  else
    wait "$zw_app_pid" || zw_status=$?
  fi
  zw_app_pid=""
}

# The test card's sixteen bars, left to right: the palette's colours.
readonly zw_bars=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
  555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

# The waits below take -t SECONDS first to wait longer or shorter than their
# 10 s. The seconds count tries (each look's own time comes on top), so that
# a loaded machine gets as many looks as an idle one. A wait gives up at once,
# saying so, when the executable has ended meanwhile.
zw_ended() { [ -n "$zw_app_pid" ] && ! kill -0 "$zw_app_pid" 2>/dev/null; }
zw_ended_note() { if zw_ended; then echo " (the program has ended)"; fi; }

# True once the command holds, false when it has not within the seconds.
zw_holds_within() {  # seconds command...
  local tries=$(($1 * 20)) i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" >/dev/null && return 0
    zw_ended && break
    sleep 0.05
  done
  "$@" >/dev/null
}

# A condition: waits until the command holds; fails with "what".
zw_wait_for() {  # [-t seconds] what command...
  local seconds=10
  [ "$1" = -t ] && { seconds="$2"; shift 2; }
  local what="$1"
  shift
  zw_holds_within "$seconds" "$@" || zw_fail "$what$(zw_ended_note)"
}

# The game's window's size, "W H".
zw_window_size() { xwininfo -id "$zw_window" | sed -n 's/^ *Width: //p; s/^ *Height: //p' | xargs; }

# Window pixel (x, y) in a fresh screenshot, $zw_work/shot.png, which the
# caller may read on; sets zw_seen to its colour. False when the window
# cannot be read (a window coming back from the task bar is mapped a moment
# before it can).
zw_seen=""
zw_pixel_now() {  # x y
  if ! import -window "$zw_window" "$zw_work/shot.png" 2>/dev/null; then
    zw_seen="(not readable)"
    return 1
  fi
  zw_seen="$(zw_pixel "$zw_work/shot.png" "$1" "$2")"
}

# True once the pixel shows the colour (with "not": any other), false when it
# has not within the seconds.
zw_pixel_within() {  # seconds x y [not] colour
  local tries=$(($1 * 10)) x="$2" y="$3" negate="" i
  [ "$4" = not ] && negate=1
  local want="${!#}"
  for ((i = 0; i < tries; i++)); do
    if ! zw_pixel_now "$x" "$y"; then
      :
    elif [ -n "$negate" ]; then [ "$zw_seen" != "$want" ] && return 0; else [ "$zw_seen" = "$want" ] && return 0; fi
    zw_ended && return 1
    sleep 0.1
  done
  return 1
}

# Waits until the pixel shows the colour (with "not": any other); fails with "what".
zw_wait_pixel() {  # [-t seconds] what x y [not] colour
  local seconds=10 negate=""
  [ "$1" = -t ] && { seconds="$2"; shift 2; }
  local what="$1"
  shift
  zw_pixel_within "$seconds" "$@" && return 0
  [ "$3" = not ] && negate="not "
  zw_fail "$what: pixel ($1, $2) is $zw_seen, expected $negate${!#}$(zw_ended_note)"
}

# Waits until the file is there and not empty; fails with "what".
zw_wait_file() {  # [-t seconds] what file
  local seconds=10
  [ "$1" = -t ] && { seconds="$2"; shift 2; }
  zw_holds_within "$seconds" test -s "$2" || zw_fail "$1$(zw_ended_note)"
}

# Waits until a line of the file matches the pattern (grep's); fails with
# "what" and what the file holds.
zw_has_line() { grep -q -- "$2" "$1" 2>/dev/null; }  # file pattern
zw_wait_line() {  # [-t seconds] what file pattern
  local seconds=10
  [ "$1" = -t ] && { seconds="$2"; shift 2; }
  zw_holds_within "$seconds" zw_has_line "$2" "$3" ||
    zw_fail "$1: no line '$3' in $2$(zw_ended_note): $(cat "$2" 2>/dev/null)"
}

# A click at a window position as a hand makes it: down, a moment, up.
zw_click() {  # x y [button]
  xdotool mousemove --window "$zw_window" "$1" "$2" mousedown "${3:-1}"
  sleep 0.05
  xdotool mouseup "${3:-1}"
}

# The game at scale 1 from its start: waits for the title screen's bands,
# ends it with Space and waits for the board.
zw_end_title() {  # [what: said after each failure]
  zw_wait_pixel -t 20 "the title screen's bands${1:+, $1}" 320 104 not 000000
  zw_keys space
  zw_wait_pixel -t 20 "the board after the title${1:+, $1}" 121 89 0000AA
}

# A game recorded to game.zwr from its start, past its title: in a window
# manager's X server (closing the window goes through it), in the folder
# $zw_work/run, the working folder from here on.
zw_start_recording() {
  zw_start_x
  zw_start_wm
  mkdir "$zw_work/run"
  cd "$zw_work/run"
  zw_start_app --scale 1 --mute --record game.zwr
  zw_wait_window 20
  zw_end_title "recording"
}

# After a game, from the score board on: waits for the prompt box under it
# (its second frame line yellow), answers "n", waits for the farewell (black
# where the box was), ends it with a key and expects status 0.
zw_say_no_and_leave() {  # [what: said after each failure]
  zw_wait_pixel -t 15 "the prompt box${1:+, $1}" 219 400 FFFF55
  zw_keys n
  zw_wait_pixel "the farewell clearing the board${1:+, $1}" 219 400 000000
  zw_keys x
  zw_wait_exit 30
  zw_expect_eq "exit status after the farewell${1:+, $1}" 0 "$zw_status"
}

# The test card at (left, top), width x height window pixels, in a fresh
# screenshot: every bar's middle at half the bars' height.
zw_card_bars_at() {  # left top width height
  local i x y
  zw_screenshot "$zw_work/shot.png"
  y=$(($2 + 200 * $4 / 480))
  for ((i = 0; i < 16; i++)); do
    x=$(($1 + (40 * i + 20) * $3 / 640))
    [ "$(zw_pixel "$zw_work/shot.png" "$x" "$y")" = "${zw_bars[i]}" ] || return 1
  done
}

# True once the pixel has kept a colour other than black for 1.5 s on end,
# far longer than a blink's dark half; false when not within the seconds.
zw_steadily_not_black() {  # seconds x y
  local i since="" now
  for ((i = 0; i < $1 * 10; i++)); do
    now="${EPOCHREALTIME/./}"
    if zw_pixel_now "$2" "$3" && [ "$zw_seen" != 000000 ]; then since="${since:-$now}"; else since=""; fi
    [ -n "$since" ] && ((now - since >= 1500000)) && return 0
    sleep 0.1
  done
  return 1
}

# The screenshot the zw_shot_ checks read, fresh from zw_look; zw_looked
# takes one before its command, for the waits.
zw_shot="$zw_work/shot.png"
zw_look() { zw_screenshot "$zw_shot"; }
zw_looked() { zw_look; "$@"; }
zw_shot_is() { [ "$(zw_pixel "$zw_shot" "$1" "$2")" = "$3" ]; }  # x y colour
zw_shot_is_not() { [ "$(zw_pixel "$zw_shot" "$1" "$2")" != "$3" ]; }

# The pointer's arrow where the game puts it after each move: the white of
# its second row on the carrier's black.
zw_pointer_at_home() { zw_shot_is 281 152 FFFFFF; }
# The name entry's panel: black where the board is blue, right of the carrier.
zw_name_entry_open() { zw_shot_is 320 150 000000; }
# The name entry's box: its frame, yellow at the left.
zw_name_frame_shown() { zw_shot_is 19 250 FFFF55; }
# The name entry fully open: the magnifier's stem, drawn last, is on the
# screen only once the entry reads the player's moves.
zw_name_entry_drawn() { zw_shot_is 307 218 0000FF; }

# The row's check button once the row is checked: the tick, drawn before the
# squares, with the pointer back home after them (it is hidden all through
# the check, its clips included), and the button's middle black.
zw_row_answered() {  # row
  local top=$((197 + 34 * (7 - $1)))
  zw_name_entry_open && return 0
  zw_pointer_at_home && zw_shot_is_not 176 $((410 - 34 * ($1 - 1))) 000000 && zw_shot_is 320 $((top + 8)) 000000 &&
    [ "$(convert "$zw_shot" -crop "20x18+310+$top" -depth 8 txt:- | grep -c '#AA0000')" -gt 0 ]
}

# Breaks the code by reasoning from the squares read off the window, row by
# row: code_breaker.py names the row's four colours, the command enters them
# and checks the row its own way (given the row and the colours), and once
# the game has answered, the row's pegs and squares are read. Sets zw_won to
# the row that found the code and returns once the name entry reads moves;
# fails when a peg is missing or seven rows do not find it.
zw_breaker="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/code_breaker.py"
zw_won=""
zw_break_code() {  # command
  local history=() guess row k x top colours places
  zw_won=""
  for ((row = 1; row <= 7; row++)); do
    read -r -a guess <<<"$(python3 "$zw_breaker" "${history[@]}")"
    "$1" "$row" "${guess[@]}"
    zw_wait_for -t 15 "row $row: ${guess[*]} was not placed and checked" zw_looked zw_row_answered "$row"
    for ((k = 1; k <= 4; k++)); do
      zw_look
      zw_name_entry_open || zw_shot_is_not $((176 + 34 * (k - 1))) $((410 - 34 * (row - 1))) 000000 ||
        zw_fail "row $row: no peg in hole $k"
    done
    if zw_name_entry_open; then
      echo "row $row: ${guess[*]} -> the code"
      zw_won=$row
      zw_wait_for -t 20 "the name entry did not finish opening" zw_looked zw_name_entry_drawn
      return 0
    fi
    top=$((197 + 34 * (7 - row)))
    colours=0 places=0
    for ((k = 1; k <= 4; k++)); do
      x=$((352 + 16 * (k - 1)))
      zw_shot_is_not "$x" $((top + 2)) 000000 && places=$((places + 1))
      zw_shot_is_not "$x" $((top + 14)) 000000 && colours=$((colours + 1))
    done
    echo "row $row: ${guess[*]} -> $colours colours, $places in place"
    history+=("${guess[0]}${guess[1]}${guess[2]}${guess[3]}:$colours:$places")
    ((places < 4)) || zw_fail "row $row: four in place and no name entry"
  done
  zw_fail "the code was not broken in seven rows: ${history[*]}"
}

# After the name is entered: waits for the entry to end (its panel's black
# gone), ends the score board with a key and leaves by the prompt's "n".
zw_leave_after_name() {
  zw_wait_for -t 15 "the name entry did not end" zw_looked zw_shot_is_not 320 150 000000
  zw_keys x  # ends the score board
  zw_say_no_and_leave "after the name"
}
