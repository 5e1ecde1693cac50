#!/usr/bin/env bash
# A whole game won in the real window by keyboard play's direct moves, the
# presses counted: a digit picks a colour (the peg comes over the next empty
# hole), Space drops it, Enter checks the row; a row's nine keys go out at
# once, faster than the game takes them. The code is broken by reasoning from
# the squares read off the window; the name is typed. The mouse is never
# touched. Prints the count of presses.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
presses=0
most_presses_a_row=16  # 80 for a game won in five rows

press() {  # keys...
  presses=$((presses + $#))
  xdotool key --delay 20 "$@"
}
# A row's nine keys at once: a digit and Space for each peg, Enter.
enter_row() {  # row colours...
  local keys=() colour
  for colour in "${@:2}"; do keys+=("$colour" space); done
  press "${keys[@]}" Return
}

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_wait_for -t 15 "no title screen" zw_looked zw_shot_is_not 320 104 000000
xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
press F6
press space
zw_wait_for -t 15 "no board after Space on the title" zw_looked zw_shot_is 121 89 0000AA
zw_wait_for -t 15 "no pointer at its home on the board" zw_looked zw_pointer_at_home

zw_break_code enter_row
won=$zw_won
game_presses=$presses

# The name typed: two letters, one of them taken back, and Enter.
press z x BackSpace w Return
name_presses=$((presses - game_presses))
zw_leave_after_name
record="$(head -c 7 quorz.dat)"
zw_expect_eq "the name in the score file's first record" "ZW     " "$record"
echo "direct_moves: won in row $won with $game_presses presses (F6 and the title's Space included)," \
  "the name in $name_presses more"
((game_presses <= most_presses_a_row * won)) ||
  zw_fail "$game_presses presses for $won rows: more than $most_presses_a_row a row"
echo "direct_moves: all checks passed"
