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
presses=0
chosen=1  # the tray's colour the pad has chosen; the first at the start
most_presses_a_row=24

pad="$zw_work/pad"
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

# A row's buttons at once: for each peg the colour chosen and A twice (pick,
# drop), X to check.
enter_row() {  # row colours...
  local buttons=() colour
  for colour in "${@:2}"; do
    choose "$colour"
    buttons+=("${choosing[@]}" a a)
  done
  press "${buttons[@]}" x
}

: >"$pad"
zw_start_x
cd "$zw_work"
export ZW_VIRTUAL_GAMEPAD="$pad"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_wait_for -t 15 "no title screen" zw_looked zw_shot_is_not 320 104 000000
xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
zw_keys space
zw_wait_for -t 15 "no board after Space on the title" zw_looked zw_shot_is 121 89 0000AA
zw_wait_for -t 15 "no pointer at its home on the board" zw_looked zw_pointer_at_home

# The highlight stands round the first colour's button, over the window only.
press right
zw_look
cp "$zw_shot" "$zw_work/highlight.png"
chosen=2
press left
chosen=1

zw_break_code enter_row
won=$zw_won
game_presses=$presses

# The letter under the magnifier, the one after it, the one before the
# first taken and then taken back; Start finishes.
press a right a left left a b start
name_presses=$((presses - game_presses))
zw_leave_after_name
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
