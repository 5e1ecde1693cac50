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

await_line() {  # file pattern
  local i
  for ((i = 0; i < 100; i++)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  zw_fail "no line '$2' in $1: $(cat "$1")"
}

zw_start_x
cd "$zw_work/play"
zw_start_app --test-card --scale 1 --mute
zw_wait_window 20
for ((try = 0; try < 50; try++)); do
  zw_screenshot "$shot"
  [ "$(zw_pixel "$shot" 620 200)" = FFFFFF ] && break
  sleep 0.1
done
zw_keys F12
await_line "$zw_work/app.out" screenshot
zw_expect_eq "the line naming the screenshot" "zwirbelix: screenshot $HOME/Bilder/zwirbelix/zwirbelix-0001.png" \
  "$(cat "$zw_work/app.out")"
[ -z "$(ls)" ] || zw_fail "a file in the working folder: $(ls)"
# The notice near the bottom of the window: white letters on black over the card.
notice=""
for ((try = 0; try < 50; try++)); do
  zw_screenshot "$shot"
  if [ "$(convert "$shot" -crop 600x30+20+440 -depth 8 txt:- | grep -c '#FFFFFF')" -gt 100 ]; then
    notice=1
    break
  fi
  sleep 0.1
done
[ -n "$notice" ] || zw_fail "no notice in the window after F12"
zw_screenshot "$zw_work/with-notice.png"
differing="$(compare -metric AE "$HOME/Bilder/zwirbelix/zwirbelix-0001.png" "$zw_work/with-notice.png" null: 2>&1)" || true
[ "$differing" != 0 ] || zw_fail "the window showed no notice"
# Gone after a few seconds; the window then is the screenshot again.
sleep 4
zw_screenshot "$shot"
differing="$(compare -metric AE "$HOME/Bilder/zwirbelix/zwirbelix-0001.png" "$shot" null: 2>&1)" || true
zw_expect_eq "pixels differing between the screenshot and the window once the notice is gone" 0 "$differing"
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"

# --user-data without a pictures folder: ~/Pictures/zwirbelix, made.
rm -rf "$HOME/Bilder" "$XDG_CONFIG_HOME/user-dirs.dirs"
export XDG_DATA_HOME="$zw_work/data"
zw_start_app --test-card --scale 1 --mute --user-data
zw_wait_window 20
sleep 1
zw_keys F12
await_line "$zw_work/app.out" screenshot
zw_expect_eq "the line naming the screenshot" "zwirbelix: screenshot $HOME/Pictures/zwirbelix/zwirbelix-0001.png" \
  "$(cat "$zw_work/app.out")"
[ -s "$HOME/Pictures/zwirbelix/zwirbelix-0001.png" ] || zw_fail "no screenshot in the folder made for it"
zw_keys Escape
zw_wait_exit 10
zw_expect_eq "exit status after Esc" 0 "$zw_status"
echo "screenshot_pictures: all checks passed"
