#!/usr/bin/env bash
# --user-data: the game keeps its score table in $XDG_DATA_HOME/zwirbelix
# (~/.local/share/zwirbelix when the variable is unset or not absolute),
# making the folders it needs with mode 0700, and never in the folder it was
# started from. A folder it cannot make ends it at once: one line, status 1.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

home="$zw_work/home"
start_dir="$zw_work/start"
mkdir -p "$home" "$start_dir"
cd "$start_dir"

# Starts the game with --user-data and the environment given, ends the title
# screen and waits for the score table in the folder expected.
expect_score_file_in() {  # folder, what, env assignments...
  local folder="$1" what="$2"
  shift 2
  rm -rf "$home/.local" "$zw_work/data"
  env -u XDG_DATA_HOME HOME="$home" "$@" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$ZW_EXE" --user-data --scale 1 --mute >"$zw_work/app.out" 2>"$zw_work/app.err" &
  zw_app_pid=$!
  zw_wait_window 20
  zw_keys space  # the table is read once the title screen ends
  zw_wait_for "$what: no score file in $folder" test -f "$folder/quorz.dat"
  zw_expect_eq "$what: mode of $folder" 700 "$(stat -c %a "$folder")"
  [ ! -e "$start_dir/quorz.dat" ] || zw_fail "$what: a score file in the folder the game was started from"
  zw_stop "$zw_app_pid"
  zw_app_pid=""
}

zw_start_x
expect_score_file_in "$home/.local/share/zwirbelix" "XDG_DATA_HOME unset"
zw_expect_eq "mode of a missing ~/.local made on the way" 700 "$(stat -c %a "$home/.local")"
expect_score_file_in "$zw_work/data/deeper/zwirbelix" "XDG_DATA_HOME with missing parents" \
  XDG_DATA_HOME="$zw_work/data/deeper"
expect_score_file_in "$home/.local/share/zwirbelix" "XDG_DATA_HOME relative" XDG_DATA_HOME=relative/data
expect_score_file_in "$home/.local/share/zwirbelix" "XDG_DATA_HOME empty" XDG_DATA_HOME=
[ ! -e "$start_dir/relative" ] || zw_fail "a relative XDG_DATA_HOME was made below the start folder"

# A file where the folder should be.
touch "$zw_work/blocked"
status=0
HOME="$home" XDG_DATA_HOME="$zw_work/blocked/data" "$ZW_EXE" --user-data --mute \
  >"$zw_work/app.out" 2>"$zw_work/app.err" || status=$?
zw_expect_eq "exit status when the folder cannot be made" 1 "$status"
zw_expect_eq "lines of error output" 1 "$(wc -l <"$zw_work/app.err")"
grep -q "$zw_work/blocked/data/zwirbelix" "$zw_work/app.err" || zw_fail "the error does not name the folder"
[ ! -s "$zw_work/app.out" ] || zw_fail "output on stdout when the folder cannot be made"
echo "user data: all checks passed"
