#!/usr/bin/env bash
# A whole game won with the keyboard alone in the real window: F6 turns
# keyboard play on (and is remembered), Space ends the title as a key, the
# arrows carry the pointer to the tray and the check buttons, Space and Enter
# are its buttons, the code is broken by reasoning from the squares (the
# rows' answers, read off the window), the name is entered with the same keys,
# and the score file holds it. The mouse is never touched.
# ZW_KEEP_SHOTS=folder keeps the window's picture after each answer there.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

black=000000
board=0000AA
step=4                   # canvas pixels an arrow moves the pointer
home_x=280 home_y=150    # where the game puts the pointer after each move
pointer_x=0 pointer_y=0  # where this script knows it to be

# Waits up to 20 s until the command holds for a fresh screenshot.
wait_until() { zw_wait_for -t 20 "$1" zw_looked "${@:2}"; }  # what command...
answered() { zw_pointer_at_home || zw_name_entry_open; }
not_at_home() { ! zw_pointer_at_home; }
# The name entry's name line with a letter in it.
letter_in_name() { [ "$(convert "$zw_shot" -crop 48x40+296+268 -depth 8 txt:- | grep -c '#FFFF55')" -gt 0 ]; }
name_entry_closed() { ! zw_name_frame_shown; }

# Presses a key n times.
press_times() {  # n key
  local n="$1" keys=() i
  ((n > 0)) || return 0
  for ((i = 0; i < n; i++)); do keys+=("$2"); done
  xdotool key --delay 15 "${keys[@]}"
}

# Moves the pointer from where it is to within an arrow's step of (x, y), by
# whole steps; Shift's single pixels for the rest.
move_to() {  # x y
  local dx=$(($1 - pointer_x)) dy=$(($2 - pointer_y))
  if ((dx > 0)); then press_times $((dx / step)) Right; press_times $((dx % step)) shift+Right; fi
  if ((dx < 0)); then press_times $((-dx / step)) Left; press_times $((-dx % step)) shift+Left; fi
  if ((dy > 0)); then press_times $((dy / step)) Down; press_times $((dy % step)) shift+Down; fi
  if ((dy < 0)); then press_times $((-dy / step)) Up; press_times $((-dy % step)) shift+Up; fi
  pointer_x=$1 pointer_y=$2
}

# A row by the pointer's keys: each colour picked on the tray with Space and
# dropped with Enter, then Space on the row's check button.
enter_row() {  # row colours...
  local row=$1 k colour top=$((197 + 34 * (7 - $1)))
  for ((k = 1; k <= 4; k++)); do
    colour=${*:k+1:1}
    move_to $((124 + 40 * colour)) 112
    xdotool key space
    # Carried into the first empty column, the next hole, without a move.
    wait_until "row $row: colour $colour not picked up" zw_shot_is_not $((176 + 34 * (k - 1))) 159 "$black"
    xdotool key Return
    wait_until "row $row: colour $colour did not land" zw_pointer_at_home
    pointer_x=$home_x pointer_y=$home_y
    zw_look
    zw_shot_is_not $((176 + 34 * (k - 1))) $((410 - 34 * (row - 1))) "$black" ||
      zw_fail "row $row: no peg in hole $k"
  done
  move_to 320 $((top + 8))
  # The arrows taken up before the click, so that the pointer at home means the answer.
  wait_until "row $row: the pointer did not leave its home for the check button" not_at_home
  xdotool key space
  # The answer: the pointer comes home after it, or the name entry opens on a win.
  wait_until "row $row: the check button did not answer" answered
  [ -z "${ZW_KEEP_SHOTS:-}" ] || cp "$zw_shot" "$ZW_KEEP_SHOTS/row$row.png"
  pointer_x=$home_x pointer_y=$home_y
}

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
wait_until "no title screen" zw_shot_is_not 320 104 "$black"
zw_keys F6
conf="$XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf"
zw_wait_for -t 5 "F6 did not keep keyboard play in the settings file" zw_has_line "$conf" '^keyboard = on$'
zw_keys space  # the title shows no pointer: Space is the game's key
wait_until "no board after Space on the title" zw_shot_is 121 89 "$board"
wait_until "no pointer at its home on the board" zw_pointer_at_home
pointer_x=$home_x pointer_y=$home_y

zw_break_code enter_row
won=$zw_won

# The name entry: its panel, then Space picks the letter under the magnifier
# and Enter is OK. The keys are the pointer's only while the entry reads it:
# from the end of its opening (the magnifier's stem drawn) on, but not in the
# short pause after a pick, where Enter is the game's key; so Enter goes
# again until the entry closes.
wait_until "no name entry after the win" zw_name_entry_open
wait_until "the name entry did not finish opening" zw_name_entry_drawn
xdotool key space
wait_until "no letter picked in the name entry" letter_in_name
for ((try = 0; ; try++)); do
  ((try < 10)) || zw_fail "Enter did not end the name entry"
  xdotool key Return
  zw_holds_within 1 zw_looked name_entry_closed && break
done
zw_leave_after_name
record="$(head -c 7 quorz.dat)"
zw_expect_eq "the name in the score file's first record" "Q      " "$record"
echo "keyboard_play: won in row $won; all checks passed"
