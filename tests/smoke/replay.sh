#!/usr/bin/env bash
# --replay plays a recorded game back in the window: a peg recorded in row 1
# falls there again, the player's own keys do nothing to the game, ] runs it
# faster, and the program ends as the recorded one did (the prompt's N), the
# player's score table untouched. A bad file is one line and status 1.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

blue_peg=0000FF

# The recorded game: a blue peg into row 1, column 2; Esc gives up; N leaves.
zw_start_recording
zw_pick_blue_peg
xdotool mousemove_relative -- 35 0
zw_wait_pixel "the carried peg above column 2, recording" 210 159 "$blue_peg"
xdotool click 3
zw_wait_pixel "the peg in row 1, column 2, recording" 210 410 "$blue_peg"
zw_keys Escape
zw_wait_pixel "the code revealed above column 1, recording" 176 159 not 000000
zw_steadily_not_black 8 176 159 || zw_fail "the code is not shown after the reveal, recording"
zw_keys x
zw_say_no_and_leave "recording"
[ -f game.zwr ] || zw_fail "no replay was written"
rm -f quorz.dat

# Played back: the board, then the same peg, without a hand on the mouse.
zw_start_app --scale 1 --mute --replay game.zwr
zw_wait_window 20
zw_wait_pixel -t 20 "the board after the title, replaying" 121 89 0000AA
# The player's keys are not the game's: Escape now would give up at once.
zw_keys Escape
zw_wait_pixel -t 30 "the peg in row 1, column 2, replaying" 210 410 "$blue_peg"
zw_screenshot "$zw_work/replay.png"
zw_keys bracketright bracketright
zw_wait_exit 60
zw_expect_eq "exit status at the replay's end" 0 "$zw_status"
[ ! -e quorz.dat ] || zw_fail "the replay wrote the score table in the working folder"

# A file that is no replay: one line, status 1, no window.
echo "not a replay" >bad.zwr
status=0
"$ZW_EXE" --replay bad.zwr >bad.out 2>bad.err || status=$?
zw_expect_eq "exit status for a bad replay" 1 "$status"
zw_expect_eq "lines said for a bad replay" 1 "$(wc -l <bad.err)"
grep -q "bad.zwr" bad.err || zw_fail "the message does not name the file: $(cat bad.err)"
echo "replay: ok"
