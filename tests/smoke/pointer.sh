#!/usr/bin/env bash
# The real executable's mouse pointer in a real X server, moved as a real
# mouse moves it: absolute motion while the pointer is free on the screen,
# relative motion while the program holds it in a smaller range. Drives the
# developer's pointer card (--pointer-test), which prints every new reading
# of the mouse driver as "pointer X Y BUTTONS shown|hidden".
# Usage: pointer.sh path/to/zwirbelix
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

fail() {
  if [ -f "$zw_work/out" ]; then
    echo "--- last readings:" >&2
    tail -n 5 "$zw_work/out" >&2
  fi
  zw_fail "$@"
}

# Waits up to 10 s for a condition (a command) to hold.
wait_for() {
  local what="$1"; shift
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "$what"
}

zw_start_x 2048x1536x24
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the window system's libraries leak at exit and are
# unloaded before a report could name them; the program's own code is checked
# for leaks by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

last_is() { [ "$(tail -n 1 "$zw_work/out" 2>/dev/null)" = "pointer $1" ]; }
expect() { wait_for "expected 'pointer $1' after $2" last_is "$1"; }
readings() { wc -l <"$zw_work/out"; }

found_window() {
  win="$(xdotool search --onlyvisible --name '^Zwirbelix$' 2>/dev/null | head -n 1)"
  [ -n "$win" ]
}

start_card() {
  xdotool mousemove 0 0  # off the window, unless it fills the screen
  "$ZW_EXE" --pointer-test --mute "$@" >"$zw_work/out" 2>"$zw_work/app.err" &
  zw_app_pid=$!
  # The first reading comes once the window is shown.
  wait_for "no reading" test -s "$zw_work/out"
  wait_for "no window appeared" found_window
  if [ "$1" != --fullscreen ]; then
    [ "$(head -n 1 "$zw_work/out")" = "pointer 320 240 0 shown" ] || fail "the reset did not centre the pointer"
  fi
}

stop_card() {
  xdotool key --window "$win" Escape 2>/dev/null || true
  local status=0
  wait "$zw_app_pid" || status=$?
  zw_app_pid=""
  [ "$status" -eq 0 ] || fail "the card ended with status $status: $(cat "$zw_work/app.err")"
}

press() { xdotool key --window "$win" "$1"; }

# Canvas pixel (x, y) to screen coordinates: its middle, or its top-left corner.
screen_x() { echo $((origin_x + rect_x + $1 * scale + ${2:-$((scale / 2))})); }
screen_y() { echo $((origin_y + rect_y + $1 * scale + ${2:-$((scale / 2))})); }
move_to_canvas() { xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")"; }

pointer_at() {
  local loc
  loc="$(xdotool getmouselocation --shell)"
  [ "$(sed -n 's/^X=//p' <<<"$loc")" = "$1" ] && [ "$(sed -n 's/^Y=//p' <<<"$loc")" = "$2" ]
}
# Where the program puts the desktop pointer for canvas pixel (x, y).
expect_host_pointer() {
  local want_x=$((origin_x + rect_x + (2 * $1 + 1) * scale / 2))
  local want_y=$((origin_y + rect_y + (2 * $2 + 1) * scale / 2))
  wait_for "desktop pointer not at ($want_x, $want_y) for canvas ($1, $2) after $3" pointer_at "$want_x" "$want_y"
}

# The colour shown at the top-left corner of canvas pixel (x, y), as "r g b".
colour_at() {
  import -window root -crop "1x1+$(screen_x "$1" 0)+$(screen_y "$2" 0)" -depth 8 rgb:- | od -An -tu1 | xargs
}
colour_is() { [ "$(colour_at "$1" "$2")" = "$3" ]; }
expect_colour() { wait_for "canvas ($1, $2) is not '$3' $4 (it is '$(colour_at "$1" "$2")')" colour_is "$@"; }

readonly black="0 0 0" white="255 255 255" blue="0 0 170"

window_size() { xwininfo -id "$win" | sed -n 's/^ *Width: //p; s/^ *Height: //p' | xargs; }

# One run of the card: scale is the canvas scale in the window, rect_x and
# rect_y the canvas's offset inside the window.
check_pointer() {
  local where="at scale $scale, canvas at ($rect_x, $rect_y)"
  # The inside of the window on the screen, whatever frame a window manager puts around it.
  origin_x="$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left X: *//p')"
  origin_y="$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left Y: *//p')"

  # Free: the driver follows the desktop pointer; d window pixels are d / scale canvas pixels.
  move_to_canvas 100 300
  expect "100 300 0 shown" "an absolute move $where"
  xdotool mousemove_relative -- $((21 * scale)) $((-11 * scale))
  expect "121 289 0 shown" "a move of (21, -11) times the scale $where"

  # A position the program sets is where the next motion starts.
  press p
  expect "320 200 0 shown" "setting the position $where"
  expect_host_pointer 320 200 "setting the position $where"
  xdotool mousemove_relative -- $((4 * scale)) $((3 * scale))
  expect "324 203 0 shown" "a move after setting the position $where"

  # The arrow: its tip on the driver's position, drawn only while shown.
  expect_colour 324 203 "$black" "(the tip) $where"
  expect_colour 326 208 "$white" "(inside the arrow) $where"
  expect_colour 323 203 "$blue" "(left of the tip) $where"
  expect_colour 325 203 "$blue" "(right of the tip) $where"
  press h
  expect "324 203 0 hidden" "hiding $where"
  expect_colour 324 203 "$blue" "(the tip, hidden) $where"
  expect_colour 326 208 "$blue" "(inside the arrow, hidden) $where"
  press s
  expect "324 203 0 shown" "showing again $where"
  expect_colour 326 208 "$white" "(inside the arrow, shown again) $where"

  # Confined like a carried peg: relative motion, scaled, the fraction carried over.
  press c
  expect "264 145 0 shown" "confining $where"
  xdotool mousemove_relative -- $((-30 * scale)) 0
  expect "234 145 0 shown" "a relative move of -30 times the scale $where"
  local mark
  mark="$(readings)"
  xdotool mousemove_relative -- 0 $((40 * scale))
  for _ in $(seq "$scale"); do
    xdotool mousemove_relative -- 1 0
    sleep 0.1
  done
  expect "235 145 0 shown" "$scale moves of one window pixel $where"
  [ "$(readings)" -eq $((mark + 1)) ] || fail "a part of a canvas pixel or a vertical move changed the reading $where"
  xdotool mousemove_relative -- -1000 0
  expect "162 145 0 shown" "a long move left while confined $where"
  xdotool mousemove_relative -- 1000 0
  expect "264 145 0 shown" "a long move right while confined $where"

  # Freed: the desktop pointer is brought to the driver's position and goes on from there.
  press f
  expect_host_pointer 264 145 "freeing $where"
  xdotool mousemove_relative -- $((-2 * scale)) 0
  expect "262 145 0 shown" "a move after freeing $where"
  move_to_canvas 500 400
  expect "500 400 0 shown" "an absolute move after freeing $where"

  # Buttons: bit 0 left, bit 1 right.
  xdotool mousedown 1
  expect "500 400 1 shown" "pressing the left button $where"
  xdotool mousedown 3
  expect "500 400 3 shown" "pressing the right button too $where"
  xdotool mouseup 1
  expect "500 400 2 shown" "releasing the left button $where"
  xdotool mouseup 3
  expect "500 400 0 shown" "releasing the right button $where"
}

for scale in 1 2 3; do
  rect_x=0 rect_y=0
  start_card --scale "$scale"
  check_pointer
  stop_card
done

# A window of any size shows the canvas at the largest whole scale, centred.
start_card --scale 1
xdotool windowsize "$win" 1500 1000
scale=2 rect_x=110 rect_y=20
wait_for "the window did not take its new size" test "$(window_size)" = "1500 1000"
sleep 0.5
check_pointer
stop_card

# Fullscreen needs a window manager to grant it: the whole 2048 x 1536 screen,
# the canvas at scale 3 with a border of 64 and 48 pixels.
zw_start_wm
start_card --fullscreen
scale=3 rect_x=64 rect_y=48
wait_for "the window did not go fullscreen" test "$(window_size)" = "2048 1536"
sleep 0.5
check_pointer
stop_card

echo "pointer: all checks passed"
