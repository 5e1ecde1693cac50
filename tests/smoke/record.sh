#!/usr/bin/env bash
# --record writes the game's input when the program ends, here by the window
# being closed in the middle of a game, and the headless program plays the
# file back to the same end.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

headless="$(dirname "$ZW_EXE")/zwirbelix-headless"

zw_start_recording
# The first column of the time bar is green once the game's clock runs.
zw_wait_pixel "the time bar" 500 200 00AA00
zw_close_window "during a game"
zw_wait_exit 10
zw_expect_eq "exit status after closing the window" 0 "$zw_status"
[ -f game.zwr ] || zw_fail "no replay was written"
head -n 1 game.zwr | grep -q '^zwirbelix-replay 1 zwirbelix ' || zw_fail "the replay's header: $(head -n 1 game.zwr)"
grep -q '^key [0-9]* \\x20$' game.zwr || zw_fail "the space that ended the title screen is not in the replay"
tail -n 1 game.zwr | grep -q '^close [0-9]*$' || zw_fail "the replay does not end with the window closed"
"$headless" --verify game.zwr >verify.txt 2>verify.err || zw_fail "verify failed: $(cat verify.err)"
grep -q "no game was played to its end" verify.txt || zw_fail "verify says: $(cat verify.txt)"
echo "record: ok"
