#!/usr/bin/env bash
# Keyboard play's direct moves typed a key at a time, faster than a peg
# falls: the keys that come while the game draws the fall (and reads no
# pointer) wait their turn as moves, and the row lands in the holes asked for.
# Once more while the game is recorded, where the game's time moves only when
# it waits and the player's keys are taken there, together with the motion
# the desktop pointer's warps send back.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

black=000000
# 1 into column 1; 2 over column 2, carried to 3; 3 over column 2, carried to
# 4; 4 over column 2, carried past the end to 4, where it bursts the 3.
keys=(1 space 2 Right space 3 Right Right space 4 Right Right Right space)
expected="AA0000 $black 00AA00 FFFF55"
row_of() {  # picture
  local x
  for x in 176 210 244 278; do printf '%s ' "$(zw_pixel "$1" "$x" 410)"; done
}
shot="$zw_work/shot.png"
row_is() { zw_screenshot "$shot" && [ "$(row_of "$shot" | xargs)" = "$expected" ]; }

zw_start_x
# A client that stays: the server does not reset between the two games.
zw_start_wm
cd "$zw_work"
type_a_row() {  # what, the program's options...
  local what="$1"
  shift
  # Each its own settings: F6 is kept in them.
  export XDG_CONFIG_HOME="$zw_work/config-$what"
  zw_start_app --scale 1 --mute "$@"
  zw_wait_window 20
  xdotool windowfocus --sync "$zw_window" || zw_fail "cannot focus the window"
  zw_keys F6
  zw_end_title
  zw_wait_pixel -t 20 "the pointer at its home on the board" 281 152 FFFFFF
  xdotool key --delay 120 "${keys[@]}"
  zw_holds_within 20 row_is || zw_fail "$what: the row typed: $(row_of "$shot")"
  zw_keys Escape
  zw_wait_pixel "the code revealed" 176 159 not "$black"
  zw_keys x
  zw_say_no_and_leave "$what"
}
type_a_row "played"
type_a_row "recorded" --record "$zw_work/game.zwr"
zw_wait_file "the recording" "$zw_work/game.zwr"
echo "typed_row: ok"
