#!/usr/bin/env bash
# Rebuilds assets/sounds/*.ogg from scripts/sounds/synth.py: the samples are synthesised as WAV, then
# encoded with oggenc (Debian's vorbis-tools, installed when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v oggenc >/dev/null; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends vorbis-tools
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
    oggenc --quiet -q "$quality" -o "assets/sounds/$name.ogg" "$wav"
done
du -ch assets/sounds/*.ogg | tail -1
