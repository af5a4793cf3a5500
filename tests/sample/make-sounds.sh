#!/usr/bin/env bash
# Makes the sample's sounds with SoX: a short wooden click for the button, and a plucked tune of eight bars
# that ends where it begins, so that it loops without a seam.
# Usage: make-sounds.sh OUTPUT-FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 44100 -c 1 "$work/click.wav" synth 0.08 pluck 1175 synth 0.08 sine amod 30 fade q 0.002 0.08 0.06 gain -4
sox "$work/click.wav" -C 4 "$out/click.ogg"

notes=(C4 E4 G4 E4 F4 A4 C5 A4 G4 B4 D5 B4 C5 G4 E4 C4)
i=0
for note in "${notes[@]}"; do
    sox -n -r 44100 -c 2 "$work/$(printf '%02d' $i).wav" synth 0.35 pluck "$note" fade q 0.005 0.35 0.1 gain -8
    i=$((i + 1))
done
sox "$work"/[0-9][0-9].wav -C 4 "$out/music.ogg"
