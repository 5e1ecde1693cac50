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
breaker="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/code_breaker.py"

black=000000
board=0000AA
step=4                   # canvas pixels an arrow moves the pointer
home_x=280 home_y=150    # where the game puts the pointer after each move
pointer_x=0 pointer_y=0  # where this script knows it to be

shot="$zw_work/shot.png"
look() { zw_screenshot "$shot"; }

# Waits up to 20 s until the command holds for a fresh screenshot.
looked() { look; "$@"; }
wait_until() { zw_wait_for -t 20 "$1" looked "${@:2}"; }  # what command...
pixel_is() { [ "$(zw_pixel "$shot" "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(zw_pixel "$shot" "$1" "$2")" != "$3" ]; }
# The pointer's arrow at its home: the white of its second row on the carrier's black.
pointer_at_home() { pixel_is $((home_x + 1)) $((home_y + 2)) FFFFFF; }
# The name entry's panel: black where the board is blue, right of the carrier.
name_entry_open() { pixel_is 320 150 "$black"; }
answered() { pointer_at_home || name_entry_open; }
not_at_home() { ! pointer_at_home; }
# The name entry's magnifier stem, drawn last when it opens; its name line
# with a letter in it; its frame, yellow at the left.
stem_drawn() { pixel_is 307 218 0000FF; }
letter_in_name() { [ "$(convert "$shot" -crop 48x40+296+268 -depth 8 txt:- | grep -c '#FFFF55')" -gt 0 ]; }
name_entry_closed() { ! pixel_is 19 250 FFFF55; }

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

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
wait_until "no title screen" pixel_is_not 320 104 "$black"
zw_keys F6
conf="$XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf"
zw_wait_for -t 5 "F6 did not keep keyboard play in the settings file" zw_has_line "$conf" '^keyboard = on$'
zw_keys space  # the title shows no pointer: Space is the game's key
wait_until "no board after Space on the title" pixel_is 121 89 "$board"
wait_until "no pointer at its home on the board" pointer_at_home
pointer_x=$home_x pointer_y=$home_y

history=()
won=""
for ((row = 1; row <= 7; row++)); do
  read -r -a guess <<<"$(python3 "$breaker" "${history[@]}")"
  for ((k = 1; k <= 4; k++)); do
    colour=${guess[k - 1]}
    move_to $((124 + 40 * colour)) 112
    xdotool key space
    # Carried into the first empty column, the next hole, without a move.
    wait_until "row $row: colour $colour not picked up" pixel_is_not $((176 + 34 * (k - 1))) 159 "$black"
    xdotool key Return
    wait_until "row $row: colour $colour did not land" pointer_at_home
    pointer_x=$home_x pointer_y=$home_y
    look
    pixel_is_not $((176 + 34 * (k - 1))) $((410 - 34 * (row - 1))) "$black" ||
      zw_fail "row $row: no peg in hole $k"
  done
  top=$((197 + 34 * (7 - row)))
  move_to 320 $((top + 8))
  # The arrows taken up before the click, so that the pointer at home means the answer.
  wait_until "row $row: the pointer did not leave its home for the check button" not_at_home
  xdotool key space
  # The answer: the pointer comes home after it, or the name entry opens on a win.
  wait_until "row $row: the check button did not answer" answered
  [ -z "${ZW_KEEP_SHOTS:-}" ] || cp "$shot" "$ZW_KEEP_SHOTS/row$row.png"
  # Four in place: the win's clips, then the name entry over the board.
  if name_entry_open; then
    echo "row $row: ${guess[*]} -> the code"
    won=$row
    break
  fi
  colours=0 places=0
  for ((k = 1; k <= 4; k++)); do
    x=$((352 + 16 * (k - 1)))
    pixel_is_not "$x" $((top + 2)) "$black" && places=$((places + 1))
    pixel_is_not "$x" $((top + 14)) "$black" && colours=$((colours + 1))
  done
  echo "row $row: ${guess[*]} -> $colours colours, $places in place"
  history+=("${guess[0]}${guess[1]}${guess[2]}${guess[3]}:$colours:$places")
  if ((places == 4)); then
    won=$row
    break
  fi
  pointer_x=$home_x pointer_y=$home_y
done
[ -n "$won" ] || zw_fail "the code was not broken in seven rows: ${history[*]}"

# The name entry: its panel, then Space picks the letter under the magnifier
# and Enter is OK. The keys are the pointer's only while the entry reads it:
# from the end of its opening (the magnifier's stem drawn) on, but not in the
# short pause after a pick, where Enter is the game's key; so Enter goes
# again until the entry closes.
wait_until "no name entry after the win" name_entry_open
wait_until "the name entry did not finish opening" stem_drawn
xdotool key space
wait_until "no letter picked in the name entry" letter_in_name
for ((try = 0; ; try++)); do
  ((try < 10)) || zw_fail "Enter did not end the name entry"
  xdotool key Return
  zw_holds_within 1 looked name_entry_closed && break
done
zw_keys x  # ends the score board
zw_say_no_and_leave
record="$(head -c 7 quorz.dat)"
zw_expect_eq "the name in the score file's first record" "Q      " "$record"
echo "keyboard_play: won in row $won; all checks passed"
