#!/usr/bin/env bash
# The real executable: the test card's colour bars at two scales in a real X
# server, Esc ending it, and the command line's answers and exit statuses.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Window pixel of canvas pixel (x, y): its top-left window pixel, or with a
# third argument 1 its bottom-right one.
window_of() {  # scale x y [last]
  local s=$1 off=$(( ${4:-0} * ($1 - 1) ))
  echo "$(( $2 * s + off )) $(( $3 * s + off ))"
}

check_card() {  # scale
  local scale=$1 shot="$zw_work/shot.png" i colour x y
  zw_start_app --test-card --scale "$scale"
  zw_wait_window 20
  # The window may be mapped a moment before its first frame arrives; the
  # checks below say what is wrong when it does not.
  read -r x y <<<"$(window_of "$scale" 620 200)"
  zw_pixel_within 5 "$x" "$y" "${zw_bars[15]}" || true
  local size
  size="$(convert "$shot" -format '%wx%h' info:)"
  zw_expect_eq "window size at scale $scale" "$((640 * scale))x$((480 * scale))" "$size"
  for ((i = 0; i < 16; i++)); do
    # Both corners of the bar, its middle, and the black just below it.
    for spot in "$((40 * i)) 0 0" "$((40 * i + 39)) 399 1" "$((40 * i + 20)) 200 0"; do
      # shellcheck disable=SC2086  # three numbers, meant to split
      read -r x y <<<"$(window_of "$scale" $spot)"
      colour="$(zw_pixel "$shot" "$x" "$y")"
      zw_expect_eq "scale $scale, bar $i at window ($x, $y)" "${zw_bars[$i]}" "$colour"
    done
    read -r x y <<<"$(window_of "$scale" $((40 * i + 20)) 400)"
    colour="$(zw_pixel "$shot" "$x" "$y")"
    zw_expect_eq "scale $scale, below bar $i at window ($x, $y)" "${zw_bars[0]}" "$colour"
  done
  zw_keys Escape
  zw_wait_exit 10
  zw_expect_eq "exit status after Esc at scale $scale" 0 "$zw_status"
}

# Runs the executable to its end and keeps its output in cli.out and cli.err.
run_cli() {  # expected-status args...
  local expected=$1 status=0
  shift
  "$ZW_EXE" "$@" >"$zw_work/cli.out" 2>"$zw_work/cli.err" </dev/null || status=$?
  zw_expect_eq "exit status of zwirbelix $*" "$expected" "$status"
}

zw_start_x 1920x1080x24
check_card 2
check_card 1

run_cli 0 --help
usage="$(cat "$zw_work/cli.out")"
[[ "$usage" == usage:\ zwirbelix* ]] || zw_fail "--help does not start with the usage line: $usage"
[[ "$usage" != *--test-card* ]] || zw_fail "--help lists the developer option"

run_cli 0 --version
grep -Eqx 'zwirbelix [0-9]+\.[0-9]+\.[0-9]+' "$zw_work/cli.out" || zw_fail "--version printed: $(cat "$zw_work/cli.out")"

for bad in "--bogus" "--scale" "--scale 0" "--scale x2"; do
  # shellcheck disable=SC2086  # the arguments are meant to split
  run_cli 2 $bad
  [ -s "$zw_work/cli.out" ] && zw_fail "$bad wrote to standard output"
  first="$(head -n 1 "$zw_work/cli.err")"
  [[ "$first" == zwirbelix:\ * ]] || zw_fail "$bad: error line is '$first'"
  zw_expect_eq "$bad: usage after the error line" "$usage" "$(tail -n +2 "$zw_work/cli.err")"
done
run_cli 2 --bogus
grep -q -- "'--bogus'" <(head -n 1 "$zw_work/cli.err") || zw_fail "the error line does not name the option"

# No display at all: one line naming the cause, status 1.
status=0
env -u DISPLAY "$ZW_EXE" --test-card >"$zw_work/cli.out" 2>"$zw_work/cli.err" </dev/null || status=$?
zw_expect_eq "exit status without DISPLAY" 1 "$status"
zw_expect_eq "lines of the error without DISPLAY" 1 "$(wc -l <"$zw_work/cli.err")"
grep -q DISPLAY "$zw_work/cli.err" || zw_fail "the error does not name DISPLAY: $(cat "$zw_work/cli.err")"

echo "test card: all checks passed"
