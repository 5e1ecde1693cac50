#!/usr/bin/env bash
# A hang-up (the terminal closed, a logout) at the name entry keeps the
# placed game, as SIGTERM and closing the window do: the game is played to
# its end by the mouse (seven rows of the same four colours, lost, or won
# early), SIGHUP comes while the name is asked for, and the table holds the
# entry. The program ends with status 0.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The name entry's box: its frame, and black where the board was.
name_entry_shown() { zw_name_frame_shown && zw_shot_is 140 250 000000; }

# Colour i's peg into the first empty hole of the row: a click on its button
# picks it up above that hole, a right click drops it there. Clicks while the
# verdict clips play are not read; the move is tried again until the peg
# stands in the hole.
place_peg() {  # row column colour
  local hole_x=$((176 + 34 * ($2 - 1))) hole_y=$((410 - 34 * ($1 - 1))) try
  for ((try = 0; try < 20; try++)); do
    zw_click $((124 + 40 * $3)) 112 1
    sleep 0.2  # the hand on its way to the drop
    zw_click 280 150 3
    if zw_pixel_within 2 "$hole_x" "$hole_y" not 000000; then
      # The landing's clip, after which the pointer is put back home.
      zw_wait_pixel "the pointer at its home after the peg in row $1, column $2" 281 152 FFFFFF
      return 0
    fi
  done
  zw_fail "no peg of colour $3 in row $1, column $2"
}

# A click on the row's check button; the row is scored when its first red
# square fills (four colours of seven always share one with the code).
submit_row() {  # row
  local button_y=$((206 + 34 * (7 - $1))) square_y=$((210 + 34 * (7 - $1))) try

  for ((try = 0; try < 10; try++)); do
    xdotool mousemove --window "$zw_window" 320 "$button_y"
    sleep 0.2  # the hand at rest over the button before it clicks
    zw_click 320 "$button_y" 1
    zw_pixel_within 3 351 "$square_y" not 000000 && return 0
  done
  zw_fail "row $1 was not scored"
}

zw_start_x
mkdir "$zw_work/run"
cd "$zw_work/run"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_end_title

for ((row = 1; row <= 7; row++)); do
  for ((column = 1; column <= 4; column++)); do place_peg "$row" "$column" "$column"; done
  submit_row "$row"
  # The same four colours in their places may have found the code: four green squares.
  [ "$(zw_pixel "$zw_shot" 399 $((198 + 34 * (7 - row))))" = 000000 ] || break
done
zw_wait_for -t 30 "no name entry after the game" zw_looked name_entry_shown
zw_expect_eq "the first entry before the hang-up" QUA-PIX "$(head -c 7 quorz.dat)"

kill -HUP "$zw_app_pid"
zw_wait_exit 10
zw_expect_eq "the first entry after SIGHUP" "Noname " "$(head -c 7 quorz.dat)"
zw_expect_eq "exit status after SIGHUP at the name entry" 0 "$zw_status"
zw_expect_eq "size of the score file" 250 "$(stat -c %s quorz.dat)"
echo "hang-up: ok"
