#!/usr/bin/env bash
# The real game in a real X server, the whole cycle twice by keyboard: the
# title, the board, Esc revealing the code, the score board with its prompt,
# "y" starting the program over from its title, then "n" and the farewell
# ending it with status 0; the score file stays in the current directory.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
mkdir "$zw_work/run"
cd "$zw_work/run"

zw_start_app --scale 1
zw_wait_window 20
# The title's frame: its second line is yellow, its outer line dark grey.
zw_wait_pixel -t 20 "title frame" 99 200 FFFF55
zw_wait_pixel -t 5 "title frame outside" 97 200 555555
zw_keys space
# The board: the body in dark blue inside its bright blue outline.
zw_wait_pixel -t 20 "board body" 121 300 0000AA
zw_wait_pixel -t 5 "board outline" 115 300 0000FF
# The first column of the time bar is green while the game runs.
zw_wait_pixel -t 10 "time bar" 500 200 00AA00
zw_keys Escape
# The code is revealed above the board: the first peg's white outer rim.
zw_wait_pixel -t 15 "revealed code" 175 145 FFFFFF
# One key cuts the six-second pause short and, still queued, ends the board's wait too.
zw_keys space
# The prompt box has grown under the board: its second frame line is yellow.
zw_wait_pixel -t 15 "prompt box" 219 400 FFFF55
[ -f quorz.dat ] || zw_fail "no quorz.dat in the current directory"
zw_expect_eq "score file size" 250 "$(stat -c %s quorz.dat)"
zw_keys y
zw_wait_pixel -t 20 "title after Y" 99 200 FFFF55
zw_keys space
zw_wait_pixel -t 20 "board after Y" 121 300 0000AA
zw_keys Escape
zw_wait_pixel -t 15 "revealed code after Y" 175 145 FFFFFF
zw_keys space
# "n", the farewell (the spaced name in yellow on black, top text row 6), a key.
zw_say_no_and_leave "after Y"
echo "game cycle: ok"
