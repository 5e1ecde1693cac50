#!/usr/bin/env bash
# The click that gives the window the focus counts: with another window
# focused, one click on a colour of the tray picks up its peg. The window
# manager gives the focus on a click, as a player's desktop does.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Colour 3's peg body (palette entry 6 of the game palette) and the board's blue.
blue_peg=0000FF
board=0000AA

focused() { xdotool getwindowfocus 2>/dev/null; }

zw_start_x
zw_start_wm
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_keys space
zw_wait_pixel "the board after the title" 121 89 "$board"

# The blue peg carried, then dropped into row 1. The board then waits for the next move.
zw_pick_blue_peg
xdotool click 3
zw_wait_pixel "the peg in row 1, column 1" 176 410 "$blue_peg"
zw_wait_pixel "the carrier line after the drop" 176 159 000000
# The pointer back at its home: the board waits for the next move.
zw_wait_pixel "the pointer at its home after the drop" 281 152 FFFFFF

# Another window takes the focus, away from the game's.
xmessage -geometry +20+20 "another window" >/dev/null 2>&1 &
other_pid=$!
other="$(timeout 20 xdotool search --sync --onlyvisible --classname "^xmessage$" 2>/dev/null | head -n 1)" || true
[ -n "$other" ] || zw_fail "the other window did not appear"
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || zw_fail "cannot focus the other window"
[ "$(focused)" != "$zw_window" ] || zw_fail "the game's window kept the focus"

# One click, and only one.
xdotool mousemove --window "$zw_window" 244 112
sleep 0.3  # a hand comes to rest before it clicks
xdotool click 1
# The carrier starts above the first empty hole of the row: column 2.
zw_wait_pixel "the peg picked up by the click that focused the window" 210 159 "$blue_peg"
zw_expect_eq "the window with the focus after the click" "$zw_window" "$(focused)"
kill "$other_pid" 2>/dev/null || true
echo "focus click: ok"
