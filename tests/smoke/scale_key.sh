#!/usr/bin/env bash
# F10 keeps a window the player sized: on a laptop's 1366 x 768 screen a
# window opens fitted at 960 x 720; sized to 1000 x 700 by the player, F10
# switches to whole numbers inside that very window (scale 1, centred) and
# back to fit, the window never replaced. Drives the developer's test card
# (sixteen colour bars 40 pixels wide over rows 0-399, black below).
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The canvas shown at (left, top), width x height: every bar's middle.
expect_picture() {  # what left top width height
  local what="$1"
  shift
  zw_wait_for "$what: the picture is not the canvas at ($1, $2), $3 x $4" zw_card_bars_at "$@"
}

zw_start_x 1366x768x24
cd "$zw_work"
zw_start_app --test-card --mute
zw_wait_window 20
zw_wait_for "the window is not 960 x 720 ($(zw_window_size))" test "$(zw_window_size)" = "960 720"
xdotool windowmove "$zw_window" 0 0
xdotool windowsize "$zw_window" 1000 700
zw_wait_for "the window did not take the size 1000 x 700" test "$(zw_window_size)" = "1000 700"
expect_picture "fitted in the player's window" 33 0 933 700

zw_keys F10
expect_picture "whole numbers in the player's window" 180 110 640 480
sleep 0.5  # time for a change of the window's size, which must not come
zw_expect_eq "the window's size after F10" "1000 700" "$(zw_window_size)"
zw_keys F10
expect_picture "fit again" 33 0 933 700
sleep 0.5  # time for a change of the window's size, which must not come
zw_expect_eq "the window's size after the second F10" "1000 700" "$(zw_window_size)"

zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "scale_key: all checks passed"
