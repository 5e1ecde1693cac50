#!/usr/bin/env bash
# F7 in the real window: the pegs on the board take their symbols at once and
# lose them again, and the settings file keeps the choice.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

conf="$XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf"
# The middles of the tray's red peg (its dot white with symbols) and its light
# blue one (its square black).
red_x=164 cyan_x=364 tray_y=112

pegs_in_file() { grep '^pegs' "$conf" 2>/dev/null || true; }
pegs_are() { [ "$(pegs_in_file)" = "$1" ]; }
wait_for_file() {  # line
  zw_holds_within 5 pegs_are "$1" || zw_fail "the settings file holds '$(pegs_in_file)', not '$1'"
}

zw_start_x
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_keys space
zw_wait_pixel "the plain red peg on the tray" "$red_x" "$tray_y" AA0000
zw_wait_pixel "the plain light blue peg on the tray" "$cyan_x" "$tray_y" 55FFFF

zw_keys F7
zw_wait_pixel "the red peg's dot" "$red_x" "$tray_y" FFFFFF
zw_wait_pixel "the light blue peg's square" "$cyan_x" "$tray_y" 000000
wait_for_file "pegs = symbols"

zw_keys F7
zw_wait_pixel "the red peg plain again" "$red_x" "$tray_y" AA0000
zw_wait_pixel "the light blue peg plain again" "$cyan_x" "$tray_y" 55FFFF
wait_for_file "pegs = plain"

kill -0 "$zw_app_pid" 2>/dev/null || zw_fail "the game ended on F7"
echo "peg_symbols: all checks passed"
