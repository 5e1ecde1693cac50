#!/usr/bin/env bash
# The real executable plays a short game in a real X server: the title ends on
# a key, a peg picked from the tray follows the hand to column 2 and falls into
# row 1, Esc gives up and reveals the code, a key ends the pause and the score
# board, "n" leads to the farewell, a key ends it, and the score file is there.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Colour 3's peg body (palette entry 6 of the game palette).
blue_peg=0000FF

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_end_title

# The blue peg carried.
zw_pick_blue_peg
xdotool mousemove_relative -- 35 0
zw_wait_pixel "the carried peg above column 2" 210 159 "$blue_peg"
xdotool click 3
zw_wait_pixel "the peg in row 1, column 2" 210 410 "$blue_peg"
zw_expect_eq "the carrier line after the drop" 000000 "$(zw_pixel "$zw_work/shot.png" 210 159)"

zw_keys Escape
zw_wait_pixel "the code revealed above column 1" 176 159 not 000000
# The five blinks, then the code stays.
zw_steadily_not_black 8 176 159 || zw_fail "the code is not shown after the reveal"
zw_keys x  # ends the pause, and the score board's wait
zw_say_no_and_leave
zw_expect_eq "size of the score file" 250 "$(stat -c %s "$zw_work/quorz.dat")"
echo "game: all checks passed"
