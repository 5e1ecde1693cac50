#!/usr/bin/env bash
# A whole game won in the real window with a gamepad: SDL's virtual pad,
# attached by the game as ZW_VIRTUAL_GAMEPAD asks, pressed through the lines
# this script appends to its file. Left and Right choose the colour on the
# tray, A picks it (the peg comes over the next empty hole) and drops it, X
# checks the row. The code is broken by reasoning from the squares read off
# the window; the name is walked on the strip. The mouse and the keyboard
# touch nothing but the title, the score board and the last question. Every
# press is counted, and the game must have taken each one.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
breaker="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/code_breaker.py"

black=000000
board=0000AA
highlight=FFFF55
home_x=280 home_y=150  # where the game puts the pointer after each move
presses=0
chosen=1  # the tray's colour the pad has chosen; the first at the start
most_presses_a_row=24

shot="$zw_work/shot.png"
pad="$zw_work/pad"
look() { zw_screenshot "$shot"; }

wait_until() {  # what command...
  local what="$1" i
  shift
  for ((i = 0; i < 300; i++)); do
    look
    "$@" && return 0
    sleep 0.1
  done
  zw_fail "$what"
}
pixel_is() { [ "$(zw_pixel "$shot" "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(zw_pixel "$shot" "$1" "$2")" != "$3" ]; }
pointer_at_home() { pixel_is $((home_x + 1)) $((home_y + 2)) FFFFFF; }
name_entry_open() { pixel_is 320 150 "$black"; }
row_answered() {  # row
  local top=$((197 + 34 * (7 - $1)))
  name_entry_open || { pointer_at_home && pixel_is_not 176 $((410 - 34 * ($1 - 1))) "$black" &&
    pixel_is 320 $((top + 8)) "$black"; }
}
# The buttons go out at once; the game takes them in turn, each counted on its standard error.
press() {  # buttons...
  local b
  for b in "$@"; do echo "$b" >>"$pad"; done
  presses=$((presses + $#))
  zw_wait_line -t 20 "press $presses of the pad not taken" "$zw_work/app.err" "pad press $presses\$"
}
# The presses that choose colour c on the tray, from the one chosen now.
choose() {  # colour
  local d
  choosing=()
  for ((d = chosen; d < $1; d++)); do choosing+=(right); done
  for ((d = chosen; d > $1; d--)); do choosing+=(left); done
  chosen=$1
}

: >"$pad"
zw_start_x
cd "$zw_work"
export ZW_VIRTUAL_GAMEPAD="$pad"
zw_start_app --scale 1 --mute
zw_wait_window 20
wait_until "no title screen" pixel_is_not 320 104 "$black"
xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
zw_keys space
wait_until "no board after Space on the title" pixel_is 121 89 "$board"
wait_until "no pointer at its home on the board" pointer_at_home

# The highlight stands round the first colour's button, over the window only.
press right
look
cp "$shot" "$zw_work/highlight.png"
chosen=2
press left
chosen=1

history=()
won=""
for ((row = 1; row <= 7; row++)); do
  read -r -a guess <<<"$(python3 "$breaker" "${history[@]}")"
  buttons=()
  for ((k = 1; k <= 4; k++)); do
    choose "${guess[k - 1]}"
    buttons+=("${choosing[@]}" a a)
  done
  press "${buttons[@]}" x
  wait_until "row $row: ${guess[*]} was not placed and checked" row_answered "$row"
  for ((k = 1; k <= 4; k++)); do
    look
    name_entry_open || pixel_is_not $((176 + 34 * (k - 1))) $((410 - 34 * (row - 1))) "$black" ||
      zw_fail "row $row: no peg in hole $k"
  done
  if name_entry_open; then
    echo "row $row: ${guess[*]} -> the code"
    won=$row
    break
  fi
  top=$((197 + 34 * (7 - row)))
  colours=0 places=0
  for ((k = 1; k <= 4; k++)); do
    x=$((352 + 16 * (k - 1)))
    pixel_is_not "$x" $((top + 2)) "$black" && places=$((places + 1))
    pixel_is_not "$x" $((top + 14)) "$black" && colours=$((colours + 1))
  done
  echo "row $row: ${guess[*]} -> $colours colours, $places in place"
  history+=("${guess[0]}${guess[1]}${guess[2]}${guess[3]}:$colours:$places")
  ((places < 4)) || zw_fail "row $row: four in place and no name entry"
done
[ -n "$won" ] || zw_fail "the code was not broken in seven rows: ${history[*]}"
game_presses=$presses

# The letter under the magnifier, the one after it, the one before the
# first taken and then taken back; Start finishes.
press a right a left left a b start
name_presses=$((presses - game_presses))
wait_until "the name entry did not end" pixel_is_not 320 150 "$black"
zw_keys x  # ends the score board
sleep 2
zw_keys n
sleep 2
zw_keys x  # ends the farewell
zw_wait_exit 20
zw_expect_eq "exit status after the farewell" 0 "$zw_status"
record="$(head -c 7 quorz.dat)"
first="${record:0:1}" second="${record:1:1}"
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
[[ "$letters" == *"$first$second"* ]] || zw_fail "the name '$record' is not two letters side by side on the strip"
zw_expect_eq "the name's rest" "     " "${record:2}"
echo "gamepad: won in row $won with $game_presses presses (two for the highlight included)," \
  "the name in $name_presses more"
((game_presses <= most_presses_a_row * won)) ||
  zw_fail "$game_presses presses for $won rows: more than $most_presses_a_row a row"
echo "gamepad: all checks passed"
