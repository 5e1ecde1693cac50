#!/usr/bin/env bash
# The keys' settings kept for the next start: F11, F9 and F10 write
# $XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf, the next start takes it up, the
# command line wins over it, and a line not understood is one line, skipped,
# and kept as it stands when a key sets another one. ZW_TRACE_FIRST_FRAME makes
# the game say its settings.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

conf="$XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf"
# F9 opens the audio device: one that answers at once, whatever this machine has.
export SDL_AUDIODRIVER=dummy
settings_line() { grep -m1 '^zwirbelix: scale ' "$zw_work/app.err" 2>/dev/null; }
# The settings lines of the file, without its comment.
settings_in_file() { grep -v '^#' "$conf" 2>/dev/null | xargs -d '\n' printf '%s; '; }
start() {
  ZW_TRACE_FIRST_FRAME=1 zw_start_app --test-card "$@"
  zw_wait_window 20
  zw_wait_for "no settings line" settings_line
}
stop() {
  zw_keys Escape
  zw_wait_exit 10
  zw_expect_eq "exit status after Esc" 0 "$zw_status"
}

zw_start_x 1920x1080x24
zw_start_wm

# A first start: no file, and none written until a key changes something.
start --mute
zw_expect_eq "the first start's settings" "zwirbelix: scale whole, fullscreen off, sound off" "$(settings_line)"
[ ! -e "$conf" ] || zw_fail "the settings file was written at start"
zw_keys F11
# Only what the key changed: this start's --mute is not the file's.
zw_wait_for "F11 wrote no fullscreen = on: $(settings_in_file)" test "$(settings_in_file)" = "fullscreen = on; "
zw_wait_for "the window did not go fullscreen" test "$(zw_window_size)" = "1920 1080"
zw_keys F9
zw_wait_for "F9 wrote no sound = on: $(settings_in_file)" test "$(settings_in_file)" = "fullscreen = on; sound = on; "
zw_keys F9
zw_wait_for "F9 wrote no sound = off: $(settings_in_file)" test "$(settings_in_file)" = "fullscreen = on; sound = off; "
# Fullscreen is fitted unless chosen otherwise; F10 chooses whole numbers.
zw_keys F10
zw_wait_for "F10 wrote no scale = whole: $(settings_in_file)" \
  test "$(settings_in_file)" = "fullscreen = on; scale = whole; sound = off; "
stop
files=("$XDG_CONFIG_HOME"/zwirbelix/*)
zw_expect_eq "the files in the settings folder" "$conf" "${files[*]}"

# The next start takes them up.
start
zw_expect_eq "the settings a restart took up" "zwirbelix: scale whole, fullscreen on, sound off" "$(settings_line)"
zw_wait_for "the window did not start fullscreen" test "$(zw_window_size)" = "1920 1080"
stop
# The command line wins, for this start only.
start --scale fit
zw_expect_eq "the settings with --scale fit" "zwirbelix: scale fit, fullscreen on, sound off" "$(settings_line)"
stop
zw_expect_eq "the file after starts that changed nothing" "fullscreen = on; scale = whole; sound = off; " \
  "$(settings_in_file)"

# A line not understood: one line, and the others are taken.
printf 'fullscreen = on\nscale = huge\n' >"$conf"
start --mute
zw_expect_eq "the settings with a broken line" "zwirbelix: scale fit, fullscreen on, sound off" "$(settings_line)"
zw_expect_eq "what is said of the broken line" \
  "zwirbelix: the settings file $conf, line 2: scale is whole, fit or a number from 1 to 16, not 'huge': skipped" \
  "$(grep -v '^zwirbelix: \(scale \|first frame\)' "$zw_work/app.err")"
# Another game's F8 meanwhile; this one's F9 keeps it and the broken line.
printf 'captions = on\n' >>"$conf"
zw_keys F9
zw_wait_for "F9 wrote no sound = on: $(settings_in_file)" \
  test "$(settings_in_file)" = "fullscreen = on; scale = huge; sound = on; captions = on; "
stop
echo "settings: all checks passed"
