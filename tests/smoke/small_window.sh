#!/usr/bin/env bash
# A window shrunk below the picture's 640 x 480 shows all of the picture
# scaled down with its aspect kept, letterboxed, and the pointer still maps
# onto the game's coordinates; a --scale larger than the desktop gives the
# largest scale that fits and says so. Drives the developer's test card
# (sixteen colour bars 40 pixels wide over rows 0-399, black below) and the
# pointer card ("pointer X Y BUTTONS shown|hidden" on every new reading).
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

resize() {  # width height
  xdotool windowmove "$zw_window" 0 0  # all of it on the screen, where a screenshot sees it
  xdotool windowsize "$zw_window" "$1" "$2"
  zw_wait_for "the window did not take the size $1 x $2 (it is $(zw_window_size))" test "$(zw_window_size)" = "$1 $2"
}

# The canvas shown at (left, top) in a width x height part of the window:
# every bar's middle at half height, and the black strip below the bars.
picture_is() {  # left top width height
  zw_card_bars_at "$@" && [ "$(zw_pixel "$zw_work/shot.png" $(($1 + $3 / 2)) $(($2 + 440 * $4 / 480)))" = 000000 ]
}
expect_picture() {  # what left top width height
  local what="$1"
  shift
  zw_wait_for "$what: the picture is not the whole canvas at ($1, $2), $3 x $4" picture_is "$@"
}

zw_start_x 1400x1100x24
cd "$zw_work"

# Shrunk to 400 x 300: the whole canvas at 0.625. Narrower than its aspect
# (a band above and below) and wider (a band at each side).
zw_start_app --test-card --scale 1 --mute
zw_wait_window 20
expect_picture "at 640 x 480" 0 0 640 480
resize 400 300
expect_picture "shrunk to 400 x 300" 0 0 400 300
resize 320 300
expect_picture "shrunk to 320 x 300" 0 30 320 240
resize 500 300
expect_picture "shrunk to 500 x 300" 50 0 400 300
[ "$(zw_pixel "$zw_work/shot.png" 20 150)" = 000000 ] || zw_fail "the band beside the shrunk canvas is not black"
resize 1300 1000
expect_picture "grown to 1300 x 1000" 10 20 1280 960
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status of the test card" 0 "$zw_status"

# The pointer in a shrunk window: window pixel (x, y) is canvas pixel
# (x * 640 / 400, y * 480 / 300), taken down.
last_is() { [ "$(tail -n 1 "$zw_work/app.out" 2>/dev/null)" = "pointer $1" ]; }
# A move to window pixel (x, y) read as the canvas pixel. The window's new
# size reaches the card a moment after the window system has it; till then
# the move reads as in the old size, and it is made again, from a pixel away.
move_reads() {  # x y reading
  local try
  for ((try = 0; try < 10; try++)); do
    xdotool mousemove $((origin_x + $1 - 1)) $((origin_y + $2 - 1)) mousemove $((origin_x + $1)) $((origin_y + $2))
    zw_holds_within 1 last_is "$3" && return 0
  done
  return 1
}
xdotool mousemove 1399 1099
zw_start_app --pointer-test --scale 1 --mute
zw_wait_window 20
resize 400 300
origin_x="$(xwininfo -id "$zw_window" | sed -n 's/^ *Absolute upper-left X: *//p')"
origin_y="$(xwininfo -id "$zw_window" | sed -n 's/^ *Absolute upper-left Y: *//p')"
move_reads 101 51 "161 81 0 shown" || zw_fail "window pixel (101, 51) is not canvas (161, 81): $(tail -n 1 "$zw_work/app.out")"
xdotool mousemove $((origin_x + 399)) $((origin_y + 299))
zw_wait_for "the window's last pixel is not canvas (638, 478): $(tail -n 1 "$zw_work/app.out")" last_is "638 478 0 shown"
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status of the pointer card" 0 "$zw_status"

# The desktop holds scale 2 (1280 x 960 and its frame), not 5.
zw_start_app --test-card --scale 5 --mute
zw_wait_window 20
zw_expect_eq "the window at the largest scale that fits" "1280 960" "$(zw_window_size)"
expect_picture "at the scale that fits" 0 0 1280 960
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status at --scale 5" 0 "$zw_status"
zw_expect_eq "what is said of --scale 5" "zwirbelix: --scale 5 does not fit the desktop: using --scale 2" \
  "$(cat "$zw_work/app.err")"
echo "small window: all checks passed"
