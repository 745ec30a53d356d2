#!/usr/bin/env bash
# Rebuilds assets/sounds/*.ogg from scripts/sounds/synth.py: the samples are synthesised as WAV, then
# encoded with oggenc (Debian's vorbis-tools; `./dev sounds` installs it). A fixed stream serial
# number keeps the files byte for byte the same from one rebuild to the next.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v oggenc >/dev/null; then
    echo "build.sh: needs oggenc (Debian's vorbis-tools): run ./dev sounds" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 scripts/sounds/synth.py "$work" >/dev/null
mkdir -p assets/sounds
rm -f assets/sounds/*.ogg
for wav in "$work"/*.wav; do
    name=$(basename "$wav" .wav)
    # The music at a lower quality: it is long and plays under everything else.
    quality=4
    [[ "$name" == music_* ]] && quality=2
    oggenc --quiet --serial 1 -q "$quality" -o "assets/sounds/$name.ogg" "$wav"
done
du -ch assets/sounds/*.ogg | tail -1
