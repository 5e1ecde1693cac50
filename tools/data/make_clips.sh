#!/usr/bin/env bash
# Makes the game's own clips in assets/clips: German voice lines spoken by
# espeak-ng and three effects synthesised by sox. Every clip is a 44-byte
# header and 8-bit unsigned mono samples at 22222 per second, the rate the
# card plays them at, trimmed of silence, evened out in loudness, faded in
# and out over a few milliseconds so that none starts or stops with a click,
# and under the 32767 samples the player's buffer holds.
# Needs espeak-ng and sox; the build does not, it embeds the committed files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$here/assets/clips}"
for tool in espeak-ng sox soxi; do
  command -v "$tool" >/dev/null || { echo "make_clips: $tool is missing (apt-get install espeak-ng sox)" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22222
# Every line at the voice's own pace, none stretched to fit: at this pace the
# longest, "aber keine am richtigen Platz", just fits the player's buffer.
words_per_minute=175
even_out=(compand 0.01,0.2 -70,-70,-40,-22,-20,-10,0,-4 -6 norm -1)
# Trimming leaves a line on a loud sample; the clip ends there and the card
# drops to the midpoint, which clicks. A half-sine ramp in and out, the last
# effect, so that nothing after it lifts the edges again.
edges=(fade h 0.005 -0 0.005)

voice() {
  local name="$1" text="$2"
  espeak-ng -v de -s "$words_per_minute" -p 45 -w "$work/raw.wav" "$text"
  # Guarded: resampling a line spoken at full scale would clip a peak.
  sox -R -G -q "$work/raw.wav" -r "$rate" "$work/trimmed.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  # A second pass: the fade needs to know where the trimmed line ends.
  sox -R -q "$work/trimmed.wav" -b 16 "$work/shaped.wav" "${even_out[@]}" "${edges[@]}"
  store "$name"
}

effect() {
  local name="$1"; shift
  # Pure tones sound louder than speech at the same peak: kept well below it.
  sox -R -q -n -r "$rate" -c 1 -b 16 "$work/shaped.wav" "$@" norm -11
  store "$name"
}

# An odd number of samples would get a pad byte after the data, which the
# game would play as a sample of its own: one more sample of silence instead.
store() {
  local pad=()
  [ $(($(soxi -s "$work/shaped.wav") % 2)) -eq 1 ] && pad=(pad 0 1s)
  sox -R -q "$work/shaped.wav" -r "$rate" -b 8 -e unsigned-integer -c 1 -t wav "$out/$1.wav" "${pad[@]}" dither -s
  check "$1"
}

check() {
  local file="$out/$1.wav" samples
  samples="$(soxi -s "$file")"
  local size
  size="$(stat -c %s "$file")"
  if [ "$size" -ne $((44 + samples)) ] || [ "$samples" -ge 32767 ] || [ "$samples" -eq 0 ]; then
    echo "make_clips: $1.wav came out as $size bytes for $samples samples" >&2
    exit 1
  fi
  printf '%-9s %5d samples  %4d ms\n' "$1" "$samples" $((samples * 1000 / rate))
}

voice zwirbeli "Zwirbelix!"
voice vonmir   "von mir"
voice 1richti  "Eine richtige"
voice 2richti  "Zwei richtige"
voice 3richti  "Drei richtige"
voice 4richti  "Vier richtige"
voice aberkein "aber keine am richtigen Platz"
voice eineamri "eine am richtigen Platz"
voice zweiamri "zwei am richtigen Platz"
voice dreiamri "drei am richtigen Platz"
voice alleamri "alle am richtigen Platz"
voice gewonnen "Gewonnen!"
voice naechste "Nächste Reihe"
voice schade   "Schade!"
voice einemin  "Noch eine Minute!"
voice torauf   "Tor auf!"
voice hierdie  "Hier die Lösung."
voice leiderzu "Leider zu langsam."
voice einneues "Ein neues Spiel?"
voice aufgehts "Auf geht's!"
voice okay     "Okay."

# A dry tick of the falling peg, one per row it passes.
effect click synth 0.04 square 1400 synth 0.04 brownnoise mix fade q 0.001 0.04 0.035
# The peg settling in its hole: a short rising chirp.
effect blip synth 0.08 sine 700-1400 fade q 0.004 0.08 0.03
# The row going in: a plain tone.
effect beep synth 0.12 sine 880 fade q 0.005 0.12 0.02
