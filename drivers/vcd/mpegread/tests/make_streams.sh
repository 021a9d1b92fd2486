#!/usr/bin/env bash
# Makes the MPEG test streams into the folder given: system streams of a test pattern and a tone
# at both picture rates, one with a loaded intra matrix, a Video CD stream, elementary video
# and audio streams, and a system stream whose video starts only after seconds of audio.
set -euo pipefail
out=$1
mkdir -p "$out"
ff() { ffmpeg -v error -nostdin -y "$@"; }
pattern() { echo "-f lavfi -i testsrc=size=$1:rate=$2 -f lavfi -i sine=frequency=440:sample_rate=44100"; }

# shellcheck disable=SC2046
ff $(pattern 352x240 30000/1001) -t 8 -c:v mpeg1video -b:v 1M -minrate 1M -maxrate 1M -bufsize 327680 -g 12 -bf 2 -c:a mp2 -b:a 128k \
  -f mpeg "$out/ntsc.mpg"
# shellcheck disable=SC2046
ff $(pattern 352x288 25) -t 8 -c:v mpeg1video -b:v 1M -minrate 1M -maxrate 1M -bufsize 327680 -g 12 -bf 2 -c:a mp2 -b:a 192k -ar 48000 \
  -f mpeg "$out/pal.mpg"
matrix=$(seq 10 73 | paste -sd, -)
# shellcheck disable=SC2046
ff $(pattern 352x240 30000/1001) -t 2 -c:v mpeg1video -b:v 1M -minrate 1M -maxrate 1M -bufsize 327680 -g 12 -bf 2 -intra_matrix "$matrix" \
  -c:a mp2 -b:a 128k -f mpeg "$out/matrix.mpg"
# shellcheck disable=SC2046
ff $(pattern 352x240 30000/1001) -t 40 -c:v mpeg1video -b:v 1150k -minrate 1150k -maxrate 1150k \
  -bufsize 327680 -g 15 -bf 2 -c:a mp2 -b:a 224k -ar 44100 -f vcd "$out/vcd.mpg"
ff -f lavfi -i testsrc=size=352x240:rate=30000/1001 -t 4 -c:v mpeg1video -b:v 1M -minrate 1M -maxrate 1M -bufsize 327680 -g 12 -bf 2 \
  -f mpeg1video "$out/video.m1v"
ff -f lavfi -i sine=frequency=440:sample_rate=44100 -t 4 -c:a mp2 -b:a 128k -f mp2 "$out/audio.mp2"

# Seconds of audio packs (without an end code) before a whole system stream.
for seconds in 0.2 12; do
  ff -f lavfi -i sine=frequency=440:sample_rate=44100 -t "$seconds" -c:a mp2 -b:a 128k -f mpeg \
    "$out/audio-$seconds.mpg"
  size=$(stat -c %s "$out/audio-$seconds.mpg")
  [ "$(tail -c 4 "$out/audio-$seconds.mpg" | od -An -tx1 | tr -d ' \n')" = 000001b9 ] && size=$((size - 4))
  { head -c "$size" "$out/audio-$seconds.mpg"; cat "$out/ntsc.mpg"; } > "$out/late-$seconds.mpg"
  rm "$out/audio-$seconds.mpg"
done

for stream in ntsc pal matrix vcd; do
  ffprobe -v error -show_entries packet=stream_index,pts,dts,pos -of csv=p=0 "$out/$stream.mpg" \
    > "$out/$stream.packets"
done
