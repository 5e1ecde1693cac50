#!/usr/bin/env bash
# The real game in a real X server, the whole cycle twice by keyboard: the
# title, the board, Esc revealing the code, the score board with its prompt,
# "y" starting the program over from its title, then "n" and the farewell
# ending it with status 0; the score file stays in the current directory.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Waits until canvas pixel (x, y) shows colour RRGGBB (scale 1), or fails.
wait_for_colour() {  # what x y colour timeout
  local shot="$zw_work/shot.png" try
  for ((try = 0; try < $5 * 10; try++)); do
    zw_screenshot "$shot"
    [ "$(zw_pixel "$shot" "$2" "$3")" = "$4" ] && return 0
    sleep 0.1
  done
  zw_fail "$1: pixel ($2, $3) is $(zw_pixel "$shot" "$2" "$3"), not $4 after $5 s"
}

zw_start_x
mkdir "$zw_work/run"
cd "$zw_work/run"

zw_start_app --scale 1
zw_wait_window 20
# The title's frame: its second line is yellow, its outer line dark grey.
wait_for_colour "title frame" 99 200 FFFF55 20
wait_for_colour "title frame outside" 97 200 555555 5
zw_keys space
# The board: the body in dark blue inside its bright blue outline.
wait_for_colour "board body" 121 300 0000AA 20
wait_for_colour "board outline" 115 300 0000FF 5
# The first column of the time bar is green while the game runs.
wait_for_colour "time bar" 500 200 00AA00 10
zw_keys Escape
# The code is revealed above the board: the first peg's white outer rim.
wait_for_colour "revealed code" 175 145 FFFFFF 15
# One key cuts the six-second pause short and, still queued, ends the board's wait too.
zw_keys space
# The prompt box has grown under the board: its second frame line is yellow.
wait_for_colour "prompt box" 219 400 FFFF55 15
[ -f quorz.dat ] || zw_fail "no quorz.dat in the current directory"
zw_expect_eq "score file size" 250 "$(stat -c %s quorz.dat)"
zw_keys y
wait_for_colour "title after Y" 99 200 FFFF55 20
zw_keys space
wait_for_colour "board after Y" 121 300 0000AA 20
zw_keys Escape
wait_for_colour "revealed code after Y" 175 145 FFFFFF 15
zw_keys space
wait_for_colour "prompt box after Y" 219 400 FFFF55 15
zw_keys n
# The farewell: the spaced name in yellow on black, top text row 6.
wait_for_colour "farewell clears the board" 219 400 000000 10
zw_keys space
zw_wait_exit 30
zw_expect_eq "exit status after N" 0 "$zw_status"
echo "game cycle: ok"
