#!/usr/bin/env bash
# The real executable plays a short game in a real X server: the title ends on
# a key, a peg picked from the tray follows the hand to column 2 and falls into
# row 1, Esc gives up and reveals the code, a key ends the pause and the score
# board, "n" leads to the farewell, a key ends it, and the score file is there.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Colour 3's peg body (palette entry 6 of the game palette) and the board's blue.
blue_peg=0000FF
board=0000AA

# Waits up to 10 s until canvas pixel (x, y) of the window shows the colour
# (or, with "not" before it, any other colour).
wait_pixel() {  # what x y [not] colour
  local what="$1" x="$2" y="$3" negate="" shot="$zw_work/shot.png" i colour=""
  if [ "$4" = not ]; then negate=1; fi
  local want="${!#}"
  for ((i = 0; i < 100; i++)); do
    zw_screenshot "$shot"
    colour="$(zw_pixel "$shot" "$x" "$y")"
    if [ -n "$negate" ]; then [ "$colour" != "$want" ] && return 0; else [ "$colour" = "$want" ] && return 0; fi
    sleep 0.1
  done
  zw_fail "$what: pixel ($x, $y) is $colour, expected ${negate:+not }$want"
}

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
wait_pixel "the title screen's bands" 320 104 not 000000
zw_keys space
wait_pixel "the board after the title" 121 89 "$board"

# The blue peg carried.
zw_pick_blue_peg
xdotool mousemove_relative -- 35 0
wait_pixel "the carried peg above column 2" 210 159 "$blue_peg"
xdotool click 3
wait_pixel "the peg in row 1, column 2" 210 410 "$blue_peg"
zw_expect_eq "the carrier line after the drop" 000000 "$(zw_pixel "$zw_work/shot.png" 210 159)"

zw_keys Escape
wait_pixel "the code revealed above column 1" 176 159 not 000000
sleep 4  # the five blinks, then the code stays
zw_screenshot "$zw_work/shot.png"
[ "$(zw_pixel "$zw_work/shot.png" 176 159)" != 000000 ] || zw_fail "the code is not shown after the reveal"
zw_keys x  # ends the pause, and the score board's wait
sleep 2
zw_keys n
sleep 2
zw_keys x  # ends the farewell
zw_wait_exit 20
zw_expect_eq "exit status after the farewell" 0 "$zw_status"
zw_expect_eq "size of the score file" 250 "$(stat -c %s "$zw_work/quorz.dat")"
echo "game: all checks passed"
