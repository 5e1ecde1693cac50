#!/usr/bin/env bash
# Pausing in the real window: the Pause key stops the time bar and says so
# over the picture until a key, which the game never gets; minimising the
# window stops it until the window is back; with the clock going on after
# each pause.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

board=0000AA
shot="$zw_work/shot.png"
# The time bar's columns the clock has turned red (one a tick of ten seconds).
red_columns() {
  convert "$shot" -crop 63x1+453+199 -depth 8 txt:- | grep -c '#AA0000' || true
}
red_at_least() { zw_screenshot "$shot"; (($(red_columns) >= $1)); }
# Waits until the clock has turned the given number of columns red.
wait_red() {  # columns what
  zw_holds_within 30 red_at_least "$1" || zw_fail "$2: $(red_columns) red columns, expected $1"
}
# The banner's box in the middle of the window: black above its line of text, framed in white.
banner_shown() { [ "$(zw_pixel "$shot" 320 229)" = 000000 ] && [ "$(zw_pixel "$shot" 320 226)" = FFFFFF ]; }
banner_now() { zw_screenshot "$shot"; banner_shown; }
no_banner_now() { ! banner_now; }

zw_start_x
zw_start_wm
cd "$zw_work"
zw_start_app --scale 1 --mute
zw_wait_window 20
zw_end_title
wait_red 1 "the first tick"

zw_keys Pause
zw_wait_for -t 5 "the window does not say it is paused" banner_now
before=$(red_columns)
sleep 12  # more than a tick: the time the clock must stand still
zw_screenshot "$shot"
zw_expect_eq "red columns after 12 s of pause" "$before" "$(red_columns)"
banner_shown || zw_fail "the pause ended by itself"
zw_keys Escape  # ends the pause; the game, which gives up on Esc, never sees it
zw_wait_for -t 5 "a key did not end the pause" no_banner_now
wait_red $((before + 1)) "the clock after the pause"
zw_expect_eq "the code shown (the game got the Esc)" 000000 "$(zw_pixel "$shot" 176 159)"

# Minimised: the clock stands still until the window is back.
before=$(red_columns)
xdotool windowminimize --sync "$zw_window"
sleep 12  # more than a tick: the time the clock must stand still
xdotool windowactivate --sync "$zw_window"
viewable() { xwininfo -id "$zw_window" | grep -q 'Map State: IsViewable'; }
zw_wait_for "the window did not come back" viewable
zw_wait_pixel "the board once the window is back" 121 89 "$board"
zw_expect_eq "red columns after 12 s minimised" "$before" "$(red_columns)"
! banner_shown || zw_fail "the window still says it is paused after it came back"
wait_red $((before + 1)) "the clock after the window came back"

zw_close_window "at the end"
zw_wait_exit 10
zw_expect_eq "exit status after closing the window" 0 "$zw_status"
echo "pause: all checks passed"
