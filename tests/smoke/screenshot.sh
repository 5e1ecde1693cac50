#!/usr/bin/env bash
# F12 in the real window: the canvas as zwirbelix-0001.png in the working
# folder, the very colours the window shows at scale 1, then the next number;
# the game neither stops nor sees the key.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
mkdir "$zw_work/play"
cd "$zw_work/play"
touch zwirbelix-0002.png  # someone's file: left alone
zw_start_app --test-card --scale 1 --mute
zw_wait_window 20

# The window once its first frame is there (the white bar is the last one).
zw_wait_pixel "the card's first frame" 620 200 FFFFFF
zw_screenshot "$zw_work/window.png"

shots_taken() { [ "$(grep -c 'screenshot' "$zw_work/app.out" 2>/dev/null)" -ge "$1" ]; }

zw_keys F12
zw_wait_for "no line for screenshot 1" shots_taken 1
zw_keys F12
zw_wait_for "no line for screenshot 2" shots_taken 2
zw_expect_eq "the lines naming the screenshots" \
  "zwirbelix: screenshot zwirbelix-0001.png
zwirbelix: screenshot zwirbelix-0003.png" "$(cat "$zw_work/app.out")"
zw_expect_eq "the files in the working folder" "zwirbelix-0001.png zwirbelix-0002.png zwirbelix-0003.png" \
  "$(echo *)"
[ ! -s zwirbelix-0002.png ] || zw_fail "an existing file was written over"

# The canvas, 640 x 480 and indexed, pixel for pixel what the window shows.
zw_expect_eq "the screenshot's size and kind" "640x480 PseudoClass" \
  "$(identify -format '%wx%h %r' zwirbelix-0001.png | cut -d' ' -f1-2)"
differing="$(compare -metric AE zwirbelix-0001.png "$zw_work/window.png" null: 2>&1)" || true
zw_expect_eq "pixels differing between the screenshot and the window" 0 "$differing"
cmp -s zwirbelix-0001.png zwirbelix-0003.png || zw_fail "two screenshots of a still card differ"

# The game still answers, and got no key from F12: Esc ends the card at once.
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "screenshot: all checks passed"
