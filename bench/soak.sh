#!/usr/bin/env bash
# Soak run: the app headless on a rhythm screen for FRAMES frames of seeded
# random gestures, with its resident set sampled every second.
#
#   bench/soak.sh [FRAMES] [BUILD_DIR]      (defaults: 216000 = an hour at 60 fps, build)
#
# Environment: SEED (default 1); SOAK_OUT (default BUILD_DIR/soak) for the
# script, the samples (rss.csv) and the app's stderr; SOAK_SCREENS=1 also
# writes a trace, streamed, and counts the frames spent on each screen;
# SOAK_INPUT / RHYTHMPADS use these binaries instead of building them.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-216000}
build=${2:-build}
seed=${SEED:-1}
out=${SOAK_OUT:-$build/soak}

if [[ -z "${RHYTHMPADS:-}" || -z "${SOAK_INPUT:-}" ]]; then
  [[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
  targets=()
  [[ -n "${RHYTHMPADS:-}" ]] || targets+=(rhythmpads)
  [[ -n "${SOAK_INPUT:-}" ]] || targets+=(soak_input)
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi
app=${RHYTHMPADS:-$build/src/rhythmpads}
soak_input=${SOAK_INPUT:-$build/tools/soak_input/soak_input}

mkdir -p "$out"
rm -rf "$out/storage"
mkdir -p "$out/storage"
"$soak_input" --seed "$seed" --frames "$frames" > "$out/input.txt"

trace_args=()
counter_pid=
if [[ "${SOAK_SCREENS:-0}" == 1 ]]; then
  fifo="$out/trace.fifo"
  rm -f "$fifo"
  mkfifo "$fifo"
  # Each trace line starts with its frame and screen.
  grep -o '^{"frame":[0-9]*,"screen":"[^"]*"' < "$fifo" | sed 's/.*"screen":"//; s/"$//' |
    sort | uniq -c > "$out/screens.txt" &
  counter_pid=$!
  trace_args=(--trace "$fifo")
fi

start=$(date +%s.%N)
"$app" --headless --start-screen room_1_sharqy_1 --frames "$frames" --input "$out/input.txt" \
  --storage "$out/storage" --ads after:300 "${trace_args[@]}" 2> "$out/stderr.log" &
pid=$!

echo "seconds,rss_kib" > "$out/rss.csv"
second=0
while kill -0 "$pid" 2> /dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2> /dev/null || true)
  [[ -n "$rss" ]] && echo "$second,$rss" >> "$out/rss.csv"
  sleep 1
  second=$((second + 1))
done
status=0
wait "$pid" || status=$?
end=$(date +%s.%N)
if [[ -n "$counter_pid" ]]; then
  wait "$counter_pid"
  rm -f "$fifo"
fi

awk -F, -v frames="$frames" -v status="$status" -v start="$start" -v end="$end" '
  NR > 1 { t[n] = $1; r[n] = $2; if ($2 > peak) peak = $2; n++ }
  END {
    if (n == 0) { print "no samples"; exit 1 }
    warm = int(n / 10)
    printf "frames %d, exit status %d, wall %.1f s, %d samples\n", frames, status, end - start, n
    printf "peak RSS          %8d KiB\n", peak
    printf "RSS at %4d s      %8d KiB (warm-up, 10%% of the run)\n", t[warm], r[warm]
    printf "RSS at end %4d s  %8d KiB\n", t[n - 1], r[n - 1]
    printf "growth after warm-up %+d KiB\n", r[n - 1] - r[warm]
  }' "$out/rss.csv"
if [[ -n "$counter_pid" ]]; then
  echo "frames on each screen:"
  cat "$out/screens.txt"
fi
echo "samples: $out/rss.csv, stderr: $out/stderr.log"
exit "$status"
