#!/usr/bin/env bash
# A whole game won in the real window by keyboard play's direct moves, the
# presses counted: a digit picks a colour (the peg comes over the next empty
# hole), Space drops it, Enter checks the row; a row's nine keys go out at
# once, faster than the game takes them. The code is broken by reasoning from
# the squares read off the window; the name is typed. The mouse is never
# touched. Prints the count of presses.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
breaker="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/code_breaker.py"

black=000000
board=0000AA
home_x=280 home_y=150  # where the game puts the pointer after each move
presses=0
most_presses_a_row=16  # 80 for a game won in five rows

shot="$zw_work/shot.png"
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
# The row's answer: its check button's verdict gone and the pointer home, or the name entry.
row_answered() {  # row
  local top=$((197 + 34 * (7 - $1)))
  name_entry_open || { pointer_at_home && pixel_is_not 176 $((410 - 34 * ($1 - 1))) "$black" &&
    pixel_is 320 $((top + 8)) "$black"; }
}
press() {  # keys...
  presses=$((presses + $#))
  xdotool key --delay 20 "$@"
}

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
wait_until "no title screen" pixel_is_not 320 104 "$black"
xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
press F6
press space
wait_until "no board after Space on the title" pixel_is 121 89 "$board"
wait_until "no pointer at its home on the board" pointer_at_home

history=()
won=""
for ((row = 1; row <= 7; row++)); do
  read -r -a guess <<<"$(python3 "$breaker" "${history[@]}")"
  keys=()
  for ((k = 1; k <= 4; k++)); do keys+=("${guess[k - 1]}" space); done
  press "${keys[@]}" Return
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

# The name typed: two letters, one of them taken back, and Enter.
sleep 1
press z x BackSpace w Return
sleep 3
name_presses=$((presses - game_presses))
zw_keys x  # ends the score board
sleep 2
zw_keys n
sleep 2
zw_keys x  # ends the farewell
zw_wait_exit 20
zw_expect_eq "exit status after the farewell" 0 "$zw_status"
record="$(head -c 7 quorz.dat)"
zw_expect_eq "the name in the score file's first record" "ZW     " "$record"
echo "direct_moves: won in row $won with $game_presses presses (F6 and the title's Space included)," \
  "the name in $name_presses more"
((game_presses <= most_presses_a_row * won)) ||
  zw_fail "$game_presses presses for $won rows: more than $most_presses_a_row a row"
echo "direct_moves: all checks passed"
