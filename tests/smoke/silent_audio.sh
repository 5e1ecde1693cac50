#!/usr/bin/env bash
# Without a sound device the game plays silent and says so in one line of its
# own: the sound libraries' reports of every driver they tried stay unseen.
# ALSA is given a configuration without any device, so that the check holds
# on a machine with a sound card too.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

zw_start_x
zw_start_wm
mkdir "$zw_work/run"
cd "$zw_work/run"
: >"$zw_work/no-devices.conf"

expect_one_line() {  # what
  zw_wait_window 20
  zw_wait_line "no line on standard error, $1" "$zw_work/app.err" 'no audio device'
  zw_close_window "$1"
  zw_wait_exit 10
  zw_expect_eq "exit status, $1" 0 "$zw_status"
  zw_expect_eq "standard error, $1" "zwirbelix: no audio device: playing silent" "$(cat "$zw_work/app.err")"
}

SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$zw_work/no-devices.conf" zw_start_app --scale 1
expect_one_line "ALSA without devices"

# Every driver SDL knows tried in turn, none of them with a device.
ALSA_CONFIG_PATH="$zw_work/no-devices.conf" XDG_RUNTIME_DIR="$zw_work" PULSE_SERVER="unix:$zw_work/no-server" \
  PIPEWIRE_REMOTE="$zw_work/no-server" zw_start_app --scale 1
expect_one_line "every driver tried"
echo "silent audio: ok"
