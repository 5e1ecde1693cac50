#!/usr/bin/env bash
# A score file the game cannot use stops it with one line and status 1, and
# neither SIGTERM nor closing the window during the error's pause turns that
# into a clean exit. A FIFO in the score file's place must not make it wait.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
zw_start_wm

# Starts the game in a fresh folder holding the odd score file, ends the title
# and waits for the error line.
start_and_wait_for_error() {  # folder, how to make quorz.dat
  mkdir "$zw_work/$1"
  cd "$zw_work/$1"
  eval "$2"
  zw_start_app --scale 1 --mute
  zw_wait_window 20
  zw_wait_pixel -t 20 "the title screen's bands for $1" 320 104 not 000000
  zw_keys space
  zw_wait_for "no error line for $1" zw_has_line "$zw_work/app.err" 'quorz.dat: cannot open: Not a regular file'
}

start_and_wait_for_error fifo "mkfifo quorz.dat"
kill -TERM "$zw_app_pid"
zw_wait_exit 10
zw_expect_eq "exit status after SIGTERM in the error's pause" 1 "$zw_status"
[ -p quorz.dat ] || zw_fail "the FIFO was replaced"

start_and_wait_for_error folder "mkdir quorz.dat"
zw_close_window "in the error's pause"
zw_wait_exit 10
zw_expect_eq "exit status after closing the window in the error's pause" 1 "$zw_status"
zw_expect_eq "lines on standard error" 1 "$(wc -l <"$zw_work/app.err")"
echo "score file errors: ok"
