#!/usr/bin/env bash
# --replay plays a recorded game back in the window: a peg recorded in row 1
# falls there again, the player's own keys do nothing to the game, ] runs it
# faster, and the program ends as the recorded one did (the prompt's N), the
# player's score table untouched. A bad file is one line and status 1.
# The code shown at the end is the recorded one, in the window and in
# zwirbelix-headless --verify, though the recording's steps were slow enough
# for the game's time to pass a tick while it drew the board and its code.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

blue_peg=0000FF
headless="$(dirname "$ZW_EXE")/zwirbelix-headless"
# The four pegs of the revealed code, above the board's columns.
code_of() {  # picture
  local x
  for x in 176 211 246 281; do printf '%s ' "$(zw_pixel "$1" "$x" 159)"; done
}

# The recorded game: a blue peg into row 1, column 2; Esc gives up; N leaves.
# Each step outside a wait takes longer than a clock tick, as on a slow machine:
# the code is drawn from the clock there, and the replay must draw the same.
ZW_TEST_SLOW_STEPS_MS=60 zw_start_recording
zw_pick_blue_peg
xdotool mousemove_relative -- 35 0
zw_wait_pixel "the carried peg above column 2, recording" 210 159 "$blue_peg"
xdotool click 3
zw_wait_pixel "the peg in row 1, column 2, recording" 210 410 "$blue_peg"
zw_keys Escape
zw_wait_pixel "the code revealed above column 1, recording" 176 159 not 000000
zw_steadily_not_black 8 176 159 || zw_fail "the code is not shown after the reveal, recording"
zw_screenshot "$zw_work/recorded_code.png"
recorded_code="$(code_of "$zw_work/recorded_code.png")"
# The replay shows the code for as long as this game did: long enough for a
# slow machine to look at it there.
sleep 3
zw_keys x
zw_say_no_and_leave "recording"
[ -f game.zwr ] || zw_fail "no replay was written"
rm -f quorz.dat
"$headless" --verify game.zwr --frames frames >verify.txt 2>verify.err || zw_fail "verify failed: $(cat verify.err)"
# The last frame that shows a code of the seven colours: after it the board fades out.
peg_colours='^(AA0000|00AA00|0000FF|FFFF55|AA00AA|55FFFF|FF5555)$'
shown_frame=""
for frame in $(find frames -name '*.png' | sort -r); do
  if [ "$(code_of "$frame" | xargs -n 1 | grep -Ecv "$peg_colours")" = 0 ]; then shown_frame="$frame" && break; fi
done
[ -n "$shown_frame" ] || zw_fail "verify shows no code"
zw_expect_eq "the code shown at the end, verified" "$recorded_code" "$(code_of "$shown_frame")"

# Played back: the board, then the same peg, without a hand on the mouse.
zw_start_app --scale 1 --mute --replay game.zwr
zw_wait_window 20
zw_wait_pixel -t 20 "the board after the title, replaying" 121 89 0000AA
# The player's keys are not the game's: Escape now would give up at once.
zw_keys Escape
zw_wait_pixel -t 30 "the peg in row 1, column 2, replaying" 210 410 "$blue_peg"
zw_screenshot "$zw_work/replay.png"
zw_wait_pixel -t 30 "the code revealed above column 1, replaying" 176 159 not 000000
# Looked at as soon as all four pegs show: the replay moves on when the recorded game did.
replayed_whole() {
  zw_screenshot "$zw_work/replayed_code.png" &&
    [ "$(code_of "$zw_work/replayed_code.png" | xargs -n 1 | grep -Ecv "$peg_colours")" = 0 ]
}
zw_holds_within 10 replayed_whole || zw_fail "the code is not shown whole, replaying: $(code_of "$zw_work/replayed_code.png")"
zw_expect_eq "the code shown, replaying" "$recorded_code" "$(code_of "$zw_work/replayed_code.png")"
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
