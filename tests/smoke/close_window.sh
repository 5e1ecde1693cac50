#!/usr/bin/env bash
# Closing the window ends the program cleanly with status 0, wherever it is:
# on the title screen and in the middle of a game. The window manager asks
# the window to close (Alt+F4), as a player's desktop does.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
zw_start_wm
mkdir "$zw_work/run"
cd "$zw_work/run"

close_and_expect_exit() {  # what
  zw_close_window "$1"
  zw_wait_exit 10
  zw_expect_eq "exit status after closing the window $1" 0 "$zw_status"
}

zw_start_app --scale 1 --mute
zw_wait_window 20
zw_wait_pixel -t 20 "the title screen's bands" 320 104 not 000000
close_and_expect_exit "on the title screen"

zw_start_app --scale 1 --mute
zw_wait_window 20
zw_end_title
# The first column of the time bar is green while the game runs.
zw_wait_pixel "the time bar" 500 200 00AA00
close_and_expect_exit "during a game"
[ -f quorz.dat ] || zw_fail "the score file was not there after the start-up"
echo "close window: ok"
