#!/usr/bin/env bash
# Started with standard input, output and error closed, as some launchers
# start programs, the game still opens its window, plays and ends cleanly.
# Its one line on standard error (no audio device here: the driver named does
# not exist) must go nowhere, not into whatever the window system opened on
# descriptor 2.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
zw_start_wm
mkdir "$zw_work/run"
cd "$zw_work/run"

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=zw-no-such-driver

# The title ends on a key and the board follows: the window answers. Then
# the window is closed.
play_and_close() {  # what
  zw_wait_window 20
  zw_keys space
  zw_wait_pixel "the board after the title, $1" 121 89 0000AA
  zw_close_window "$1"
  zw_wait_exit 10
  zw_expect_eq "exit status after closing the window, $1" 0 "$zw_status"
}

"$ZW_EXE" --scale 1 2>&- &
zw_app_pid=$!
play_and_close "standard error closed"
[ -f quorz.dat ] || zw_fail "the score file was not made"

"$ZW_EXE" --scale 1 0<&- 1>&- 2>&- &
zw_app_pid=$!
play_and_close "all three closed"
echo "closed streams: ok"
