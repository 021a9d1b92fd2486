#!/bin/sh
# Every WAV file in the folder is one that soxi reads as 8 kHz 16-bit mono; there are some.
set -eu
found=0
for wave in "$1"/*.wav "$1"/*.WAV; do
  [ -e "$wave" ] || continue
  found=$((found + 1))
  rate=$(soxi -r "$wave")
  bits=$(soxi -b "$wave")
  channels=$(soxi -c "$wave")
  if [ "$rate" != 8000 ] || [ "$bits" != 16 ] || [ "$channels" != 1 ]; then
    echo "$wave: $rate Hz, $bits bits, $channels channels" >&2
    exit 1
  fi
done
[ "$found" -gt 0 ] || { echo "no sounds in $1" >&2; exit 1; }
echo "$found sounds"
