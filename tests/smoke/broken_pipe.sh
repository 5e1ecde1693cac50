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

await_file() {  # name
  local try
  for ((try = 0; try < 100; try++)); do
    [ -s "$1" ] && return 0
    kill -0 "$zw_app_pid" 2>/dev/null || break
    sleep 0.05
  done
  zw_fail "no $1 after F12"
}

zw_keys F12
await_file zwirbelix-0001.png
sleep 0.5  # the line is printed after the file is written
kill -0 "$zw_app_pid" 2>/dev/null || zw_fail "the program ended at the screenshot's line"
zw_keys F12
await_file zwirbelix-0002.png
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "broken pipe: ok"
