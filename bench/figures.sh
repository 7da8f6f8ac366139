#!/usr/bin/env bash
# Measures the speed figures of the README on this machine, each the median of
# several runs. Usage: bench/figures.sh [BUILD_DIR] (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app=$build/src/rhythmpads
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "== per-frame CPU (Google Benchmark, median of 5)"
"$build/bench/rp_frame_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='median' 2>/dev/null | grep -E '_median' || \
  "$build/bench/rp_frame_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  | grep -E 'median'

echo "== the readout while a loop plays (Google Benchmark, median of 5)"
"$build/bench/rp_readout_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  | grep -E 'median'

echo "== start: process start to the first drawn frame, headless (median of 7, ms)"
for _ in 1 2 3 4 5 6 7; do
  /usr/bin/time -f '%e' "$app" --headless --frames 1 --storage "$work" --today 2026-01-01 \
    2>&1 >/dev/null | tail -1
done | awk '{print $1 * 1000}' | median

echo "== start beside 20 notes files of 8 MiB in the user's recordings folder: to the first frame, headless (median of 7: ms, peak MB)"
notes=$work/notes/recordings
mkdir -p "$notes"
head -c 8388608 /dev/zero | tr '\0' '[' >"$notes/r1_s1.json"
for i in $(seq 1 20); do
  : >"$notes/r1_s$i.wav"  # only its name counts until its pad is pressed
  [[ $i == 1 ]] || cp "$notes/r1_s1.json" "$notes/r1_s$i.json"
done
for _ in 1 2 3 4 5 6 7; do
  /usr/bin/time -f '%e %M' "$app" --headless --frames 1 --storage "$work/notes" \
    --start-screen room_1_sharqy_1 2>&1 >/dev/null | tail -1
done | awk '{print $1 * 1000, int($2 / 1024)}' | sort -n | sed -n 4p

echo "== whole process per frame, headless: a 3600-frame drag on room 1 minus a 1-frame run (median of 3, ms)"
awk 'BEGIN { print "2 down 350 286"
  for (i = 3; i <= 3600; i++) { p = i % 120; y = 286 + (p < 60 ? p : 120 - p) * 6
    printf "%d move %d %d\n", i, 170 + i % 380, y } }' >"$work/drag.txt"
cpu_of() { /usr/bin/time -f '%U %S' "$app" --headless --start-screen room_1_sharqy_1 \
  --storage "$work" "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}'; }
for _ in 1 2 3; do
  whole=$(cpu_of --frames 3600 --input "$work/drag.txt")
  one=$(cpu_of --frames 1)
  echo "($whole - $one) * 1000 / 3599" | bc -l
done | median | xargs printf '%.2f\n'

echo "== press to sound: samples from the press frame's block to the first sound"
printf '10 down 84 470\n10 up 84 470\n' >"$work/press.txt"
"$app" --headless --start-screen room_1_sharqy_1 --frames 20 --input "$work/press.txt" \
  --audio-out "$work/press.wav" --storage "$work" 2>/dev/null
"$build/bench/rp_audio_bench" press "$work/press.wav" 10

echo "== loop seams through the mixer at 0.88, 1 and 17/15"
"$build/bench/rp_audio_bench" seams "$build/recordings" data/sounds.json | tail -4

echo "== made loops: a swap is heard at the next cycle boundary (loopback, samples)"
"$build/bench/rp_swap_bench"

echo "== peak memory: every screen visited, every pad pressed (median of 3, MB)"
bench/every_pad_input.sh >"$work/every.txt"
for _ in 1 2 3; do
  /usr/bin/time -f '%M' "$app" --headless --start-screen room_1_sharqy_1 --frames 700 \
    --input "$work/every.txt" --storage "$work" --ads never 2>&1 >/dev/null | tail -1
done | awk '{printf "%.1f\n", $1 / 1024}' | median

echo "== recordings: build time (all cores) and total size"
"$build/tools/rhythm_synth/rhythm_synth" --rhythms data/rhythms.json --sounds data/sounds.json \
  --out "$work/recordings" >/dev/null
start=$(date +%s.%N)
"$build/tools/rhythm_synth/rhythm_synth" --rhythms data/rhythms.json --sounds data/sounds.json \
  --out "$work/recordings2" >/dev/null
end=$(date +%s.%N)
echo "$(echo "$end - $start" | bc) s, $(du -sm "$work/recordings2" | cut -f1) MB," \
  "$(ls "$work/recordings2" | wc -l) files"
