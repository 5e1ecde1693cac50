#!/usr/bin/env bash
# The real executable's mouse pointer in a real X server, moved as a real
# mouse moves it: absolute motion while the pointer is free on the screen,
# relative motion while the program holds it in a smaller range. Drives the
# developer's pointer card (--pointer-test), which prints every new reading
# of the mouse driver as "pointer X Y BUTTONS shown|hidden".
# Usage: pointer.sh path/to/zwirbelix
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A failure shows the card's last readings.
zw_on_fail() {
  if [ -f "$zw_work/out" ]; then
    echo "--- last readings:"
    tail -n 5 "$zw_work/out"
  fi
}

export SDL_VIDEODRIVER=x11
# Under the sanitizers: the window system's libraries leak at exit and are
# unloaded before a report could name them; the program's own code is checked
# for leaks by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

last_is() { [ "$(tail -n 1 "$zw_work/out" 2>/dev/null)" = "pointer $1" ]; }
expect() { zw_wait_for "expected 'pointer $1' after $2" last_is "$1"; }
readings() { wc -l <"$zw_work/out"; }

found_window() {
  win="$(xdotool search --onlyvisible --name '^Zwirbelix$' 2>/dev/null | head -n 1)"
  zw_window="$win"
  [ -n "$win" ]
}

start_card() {
  # Off the window, unless it fills the screen. The X server resets when its
  # last client, the card before, has left, and turns away a client that
  # comes during the reset: on a loaded machine the move can, and goes again.
  zw_wait_for "the X server did not take the pointer off the window" xdotool mousemove 0 0
  rm -rf "$XDG_CONFIG_HOME"  # what F10 chose in the run before is not this run's
  : >"$zw_work/out"  # the card opens it a moment later: no wait may read the run before's
  "$ZW_EXE" --pointer-test --mute "$@" >"$zw_work/out" 2>"$zw_work/app.err" &
  zw_app_pid=$!
  # The first reading comes once the window is shown.
  zw_wait_for "no reading" test -s "$zw_work/out"
  zw_wait_for "no window appeared" found_window
  if [ "${1:-}" != --fullscreen ]; then
    [ "$(head -n 1 "$zw_work/out")" = "pointer 320 240 0 shown" ] || zw_fail "the reset did not centre the pointer"
  fi
}

stop_card() {
  xdotool key --window "$win" Escape 2>/dev/null || true
  local status=0
  wait "$zw_app_pid" || status=$?
  zw_app_pid=""
  [ "$status" -eq 0 ] || zw_fail "the card ended with status $status: $(cat "$zw_work/app.err")"
}

press() { xdotool key --window "$win" "$1"; }

# The canvas is cw x ch window pixels at (rect_x, rect_y) in the window: at
# a whole scale s, 640 s x 480 s; fitted, any 4:3 size, drawn scaled up by
# the whole number k at or above it (nearest neighbour) and then smoothly
# down to it, so that only the window pixel where two canvas pixels meet
# mixes them.
# The window pixel holding the middle of canvas pixel x along one axis, or
# where a window pixel shows less than two canvas pixels, the first one that
# starts in x if that comes later: where the program puts the desktop pointer.
middle_of() {  # x, size on screen, canvas size
  local middle=$(((2 * $1 + 1) * $2 / (2 * $3))) first=$((($1 * $2 + $3 - 1) / $3))
  echo $((middle > first ? middle : first))
}
screen_x() { echo $((origin_x + rect_x + $(middle_of "$1" "$cw" 640))); }
screen_y() { echo $((origin_y + rect_y + $(middle_of "$1" "$ch" 480))); }
move_to_canvas() { xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")"; }
# A move by the window pixels between the middles of two canvas pixels.
move_between() {  # x1 y1 x2 y2
  xdotool mousemove_relative -- $(($(screen_x "$3") - $(screen_x "$1"))) $(($(screen_y "$4") - $(screen_y "$2")))
}
# A window pixel showing canvas pixel x alone, along one axis: with the
# picture scaled smoothly, one whose sample falls between two texels of the
# scaled-up picture that both belong to x, as far from its edges as can be.
pure_of() {  # x, size on screen, canvas size
  local x=$1 size=$2 canvas=$3 k p best="" margin=-1 u low high m
  if ((size % canvas == 0)); then echo $((x * size / canvas)); return; fi
  k=$(((size + canvas - 1) / canvas))
  for ((p = x * size / canvas; p <= (x + 1) * size / canvas; p++)); do
    # The sample in texels of the scaled-up picture, times 2 size.
    u=$(((2 * p + 1) * k * canvas - size))
    low=$((2 * size * k * x)) high=$((2 * size * (k * x + k - 1)))
    ((u >= low && u <= high)) || continue
    m=$(((u - low) < (high - u) ? (u - low) : (high - u)))
    ((m > margin)) && { margin=$m; best=$p; }
  done
  [ -n "$best" ] || zw_fail "canvas pixel $x has no window pixel of its own at $size window pixels"
  echo "$best"
}

pointer_at() {
  local loc
  loc="$(xdotool getmouselocation --shell)"
  [ "$(sed -n 's/^X=//p' <<<"$loc")" = "$1" ] && [ "$(sed -n 's/^Y=//p' <<<"$loc")" = "$2" ]
}
# Where the program puts the desktop pointer for canvas pixel (x, y).
expect_host_pointer() {
  local want_x want_y
  want_x="$(screen_x "$1")" want_y="$(screen_y "$2")"
  zw_wait_for "desktop pointer not at ($want_x, $want_y) for canvas ($1, $2) after $3" pointer_at "$want_x" "$want_y"
}

# The colour shown for canvas pixel (x, y), as "r g b".
colour_at() {
  local x y
  x=$((origin_x + rect_x + $(pure_of "$1" "$cw" 640))) y=$((origin_y + rect_y + $(pure_of "$2" "$ch" 480)))
  import -window root -crop "1x1+$x+$y" -depth 8 rgb:- | od -An -tu1 | xargs
}
colour_is() { [ "$(colour_at "$1" "$2")" = "$3" ]; }
expect_colour() { zw_wait_for "canvas ($1, $2) is not '$3' $4 (it is '$(colour_at "$1" "$2")')" colour_is "$@"; }

readonly black="0 0 0" white="255 255 255" blue="0 0 170"

window_size() { zw_window_size; }

# The inside of the window on the screen, whatever frame a window manager puts around it.
locate() {
  origin_x="$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left X: *//p')"
  origin_y="$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left Y: *//p')"
}
screen_colour() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | xargs; }
# The card drawn where this run expects it: blue at its left edge, black left
# of it and above it where the window has room there (the window's right part
# may be off the screen). A window's new size reaches the card a moment after
# the window system has it.
placed() {
  colour_is 0 240 "$blue" || return 1
  if ((rect_x > 0)); then
    [ "$(screen_colour $((origin_x + rect_x - 1)) "$(screen_y 240)")" = "$black" ] || return 1
  fi
  if ((rect_y > 0)); then [ "$(screen_colour "$(screen_x 320)" $((origin_y + rect_y - 1)))" = "$black" ] || return 1; fi
}

# One run of the card: the canvas cw x ch window pixels at (rect_x, rect_y)
# in the window; or scale for 640 scale x 480 scale.
check_pointer() {
  if [ -n "${scale:-}" ]; then cw=$((640 * scale)) ch=$((480 * scale)); fi
  local where="with the canvas ${cw}x$ch at ($rect_x, $rect_y)"
  locate
  zw_wait_for "the card is not drawn $where" placed

  # Free: the driver follows the desktop pointer; d window pixels are d / scale canvas pixels.
  move_to_canvas 100 300
  expect "100 300 0 shown" "an absolute move $where"
  move_between 100 300 121 289
  expect "121 289 0 shown" "a move of (21, -11) canvas pixels $where"

  # A position the program sets is where the next motion starts.
  press p
  expect "320 200 0 shown" "setting the position $where"
  expect_host_pointer 320 200 "setting the position $where"
  move_between 320 200 324 203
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
  # The fewest window pixels that make 30 canvas pixels; what is left over
  # of them waits for the next motion.
  local left=$(((30 * cw + 639) / 640))
  xdotool mousemove_relative -- "-$left" 0
  expect "234 145 0 shown" "a relative move of -$left window pixels $where"
  local mark ones
  mark="$(readings)"
  # One window pixel at a time, until they and the rest make one canvas pixel.
  ones=$(((cw + left * 640 - 30 * cw + 639) / 640))
  xdotool mousemove_relative -- 0 $((40 * ch / 480))
  for _ in $(seq "$ones"); do
    xdotool mousemove_relative -- 1 0
    sleep 0.1  # each its own motion, as a slow hand's
  done
  expect "235 145 0 shown" "$ones moves of one window pixel $where"
  [ "$(readings)" -eq $((mark + 1)) ] || zw_fail "a part of a canvas pixel or a vertical move changed the reading $where"
  xdotool mousemove_relative -- -1000 0
  expect "162 145 0 shown" "a long move left while confined $where"
  xdotool mousemove_relative -- 1000 0
  expect "264 145 0 shown" "a long move right while confined $where"

  # Freed: the desktop pointer is brought to the driver's position and goes on from there.
  press f
  expect_host_pointer 264 145 "freeing $where"
  move_between 264 145 262 145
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

# The whole-number runs: every whole scale, a window of any size, fullscreen.
whole_runs() {
  zw_start_x 2048x1536x24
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
  zw_wait_for "the window did not take its new size" test "$(window_size)" = "1500 1000"
  check_pointer
  stop_card

  # Fullscreen needs a window manager to grant it: the whole 2048 x 1536 screen,
  # the canvas at scale 3 with a border of 64 and 48 pixels.
  zw_start_wm
  start_card --fullscreen --scale 3
  scale=3 rect_x=64 rect_y=48
  zw_wait_for "the window did not go fullscreen" test "$(window_size)" = "2048 1536"
  check_pointer
  stop_card
}

# The fitted runs on a laptop's 1366 x 768 screen, where no whole scale but
# 1 fits: the window's default, fullscreen's, and F10 between them.
fit_runs() {
  zw_start_x 1366x768x24
  scale=""
  # Without --scale a window here is fitted: 4:3 in the screen less room
  # for a frame, 960 x 720.
  start_card
  cw=960 ch=720 rect_x=0 rect_y=0
  zw_wait_for "the window is not 960 x 720" test "$(window_size)" = "960 720"
  check_pointer
  # F10: whole-number, the window at scale 1; and back.
  press F10
  zw_wait_for "F10 did not make the window 640 x 480" test "$(window_size)" = "640 480"
  # The card fills the window both before and after it has the new size:
  # nothing shows which, so it is given the time.
  sleep 0.5
  scale=1 rect_x=0 rect_y=0
  check_pointer
  stop_card

  zw_start_wm
  scale=""
  start_card --fullscreen
  cw=1024 ch=768 rect_x=171 rect_y=0
  zw_wait_for "the window did not go fullscreen" test "$(window_size)" = "1366 768"
  check_pointer
  # The bands either side black, the canvas (blue at its edges) right up to them.
  for spot in "0 $black" "170 $black" "171 $blue" "1194 $blue" "1195 $black" "1365 $black"; do
    read -r x want <<<"$spot"
    got="$(screen_colour "$x" 700)"
    zw_expect_eq "screen pixel ($x, 700) fitted in fullscreen" "$want" "$got"
  done
  # F10 in fullscreen: scale 1 in the middle of the screen, the rest black.
  press F10
  scale=1 rect_x=363 rect_y=144
  check_pointer
  stop_card

  # Fitted in a window of any size: 1253 x 715 shows 953 x 715 at (150, 0).
  # (A size where the canvas pixels the checks look at have window pixels of
  # their own: below two window pixels a canvas pixel, not every one has.)
  zw_stop "$zw_wm_pid"
  zw_wm_pid=""
  scale=""
  start_card --scale fit
  xdotool windowsize "$win" 1253 715
  cw=953 ch=715 rect_x=150 rect_y=0
  zw_wait_for "the window did not take its new size" test "$(window_size)" = "1253 715"
  check_pointer
  stop_card
}

case "${ZW_POINTER_RUNS:-whole}" in
  whole) whole_runs ;;
  fit) fit_runs ;;
  *) zw_fail "ZW_POINTER_RUNS: whole or fit, not '$ZW_POINTER_RUNS'" ;;
esac

echo "pointer: all checks passed"
