#!/usr/bin/env bash
# F12 where the desktop has a pictures folder: the screenshot goes into its
# zwirbelix folder, is named on stdout, and the window says where for a
# moment, while the file holds the canvas alone. With --user-data and no
# pictures folder, ~/Pictures/zwirbelix is made for it.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export HOME="$zw_work/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME/Bilder" "$zw_work/play"
# shellcheck disable=SC2016  # the file holds $HOME itself, as the desktop writes it
printf '%s\n' 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
shot="$zw_work/window.png"

# White letters on black near the bottom of the window, over the card.
notice_shown() {
  zw_screenshot "$shot"
  [ "$(convert "$shot" -crop 600x30+20+440 -depth 8 txt:- | grep -c '#FFFFFF')" -gt 100 ]
}
# The window, pixel for pixel, is the screenshot: no notice over it.
window_is_the_screenshot() {
  zw_screenshot "$shot"
  [ "$(compare -metric AE "$HOME/Bilder/zwirbelix/zwirbelix-0001.png" "$shot" null: 2>&1)" = 0 ]
}

zw_start_x
cd "$zw_work/play"
zw_start_app --test-card --scale 1 --mute
zw_wait_window 20
zw_wait_pixel "the card's first frame" 620 200 FFFFFF
zw_keys F12
zw_wait_line "no screenshot line" "$zw_work/app.out" screenshot
zw_expect_eq "the line naming the screenshot" "zwirbelix: screenshot $HOME/Bilder/zwirbelix/zwirbelix-0001.png" \
  "$(cat "$zw_work/app.out")"
[ -z "$(ls)" ] || zw_fail "a file in the working folder: $(ls)"
zw_wait_for "no notice in the window after F12" notice_shown
zw_screenshot "$zw_work/with-notice.png"
differing="$(compare -metric AE "$HOME/Bilder/zwirbelix/zwirbelix-0001.png" "$zw_work/with-notice.png" null: 2>&1)" || true
[ "$differing" != 0 ] || zw_fail "the window showed no notice"
# Gone after a few seconds; the window then is the screenshot again.
zw_wait_for -t 8 "the notice did not go: the window is not the screenshot again" window_is_the_screenshot
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"

# --user-data without a pictures folder: ~/Pictures/zwirbelix, made.
rm -rf "$HOME/Bilder" "$XDG_CONFIG_HOME/user-dirs.dirs"
export XDG_DATA_HOME="$zw_work/data"
zw_start_app --test-card --scale 1 --mute --user-data
zw_wait_window 20
zw_wait_pixel "the card's first frame" 620 200 FFFFFF
zw_keys F12
zw_wait_line "no screenshot line" "$zw_work/app.out" screenshot
zw_expect_eq "the line naming the screenshot" "zwirbelix: screenshot $HOME/Pictures/zwirbelix/zwirbelix-0001.png" \
  "$(cat "$zw_work/app.out")"
[ -s "$HOME/Pictures/zwirbelix/zwirbelix-0001.png" ] || zw_fail "no screenshot in the folder made for it"
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "screenshot_pictures: all checks passed"
