#!/usr/bin/env bash
# Standard output into a pipe whose reader has gone: the line F12 prints
# fails, and only that line. The screenshots are written, the game goes on
# and ends with status 0.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
mkdir "$zw_work/play"
cd "$zw_work/play"
# The pipe's reader leaves at once; the window is up long after.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$ZW_EXE" --test-card --scale 1 --mute > >(exit 0) 2>"$zw_work/app.err" &
zw_app_pid=$!
zw_wait_window 20

zw_keys F12
zw_wait_file -t 5 "no zwirbelix-0001.png after F12" zwirbelix-0001.png
# The line is printed after the file is written, before the next key is
# read: the second file says the first line is behind.
zw_keys F12
zw_wait_file -t 5 "no zwirbelix-0002.png after F12, or the program ended at the first screenshot's line" \
  zwirbelix-0002.png
kill -0 "$zw_app_pid" 2>/dev/null || zw_fail "the program ended at the screenshot's line"
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "broken pipe: ok"
