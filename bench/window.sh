#!/usr/bin/env bash
# Measures the app in a real window: starts Xvfb on a free display and runs
# the window with OpenAL Soft's wave writer as its sound device, then prints
# the whole-process CPU (all threads) with nothing moving, with a loop
# playing and while dragging the screen up and down, press-to-sound of a
# dozen presses at every phase of the frame and of three presses after the
# audio device rested, and the underrun count.
#   bench/window.sh [BUILD_DIR] [-- APP OPTIONS]   e.g. -- --renderer accelerated
# RP_BENCH_SECONDS sets the length of each CPU case (default 10).
# RP_BENCH_FIRST_PRESS=FILE instead puts FILE in place of pad 1's recording
# and times the first press while it decodes: press to sound and the longest
# frame around it (frame times from the trace, read through a named pipe).
# RP_BENCH_PRACTICE=1 instead plays pad 1 with --practice bpm=80 (or the
# --practice among APP OPTIONS) and taps the practice sheet's tempo down while
# it plays: how long the render took, when the change was heard, the longest
# frame meanwhile and the longest run of digital zero in the sound.
# RP_BENCH_FRAMES=1 instead plays pad 1 with --practice bpm=80 and times the
# window's frames (the app's --frame-times) while practice renders run one
# after the other and while none runs; RP_BENCH_SECONDS is the quiet stretch.
# Add -- --trace FILE to time them with the trace written too;
# RP_BENCH_KEEP_FRAME_TIMES=FILE keeps the app's record.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [[ $# -gt 0 && $1 != -- ]]; then build=$1; shift; fi
[[ ${1:-} == -- ]] && shift
app=$build/src/rhythmpads
work=$(mktemp -d)
display=
cleanup() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 199); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "window.sh: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# The wave writer through the user configuration folder, so that the app's
# own settings (its queue) still apply on top. window_bench.py makes out.wav
# a named pipe and reads it.
mkdir -p "$work/xdg" "$work/storage"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s/out.wav\n' "$work" >"$work/xdg/alsoft.conf"
first_press=()
[[ -n ${RP_BENCH_FIRST_PRESS:-} ]] && first_press=(--first-press-of "$RP_BENCH_FIRST_PRESS")
[[ -n ${RP_BENCH_PRACTICE:-} ]] && first_press=(--practice-change)
[[ -n ${RP_BENCH_FRAMES:-} ]] && first_press=(--frames-while-rendering
  ${RP_BENCH_KEEP_FRAME_TIMES:+--keep-frame-times "$RP_BENCH_KEEP_FRAME_TIMES"})
XDG_CONFIG_HOME=$work/xdg /usr/bin/python3 bench/window_bench.py --app "$app" \
  --display "$display" --work "$work" --seconds "${RP_BENCH_SECONDS:-10}" \
  "${first_press[@]}" -- "$@"
