#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time, seeded from fuzz/corpus/<target>. A crash, hang or sanitizer
# report is saved under fuzz/regressions/<target>/ and fails the run; keep it
# there (the normal build's fuzz replay test runs it) once the fault is fixed.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 30 s each, all targets)
#
# RP_FUZZ_BUILD_DIR overrides the build folder (default build-fuzz), and
# RP_FUZZ_JOBS the build's parallelism.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="${RP_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${RP_FUZZ_JOBS:-$(nproc)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi

all_targets=(fonts sprites sounds catalogue layouts link_table app_settings rhythm_sheets
             ini_settings input_script reply_script advert_log practice_spec)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

dict_for() {
  case "$1" in
    input_script | reply_script | ini_settings | practice_spec) echo "$root/fuzz/dicts/$1.dict" ;;
    advert_log) ;;
    *) echo "$root/fuzz/dicts/json.dict" ;;
  esac
}

# The app's own packages, then clang with its fuzzer runtime.
"$root/scripts/setup.sh" >/dev/null
if ! command -v clang++-14 >/dev/null && ! command -v clang++ >/dev/null; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq clang-14 libclang-rt-14-dev
fi
# Debian's clang-14 package installs the versioned names; `clang` adds plain ones.
if command -v clang++-14 >/dev/null; then
  cc=clang-14 cxx=clang++-14
else
  cc=clang cxx=clang++
fi
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRP_FUZZ=ON -DRP_BUILD_TESTS=OFF -DRP_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target rp_fuzz_all -j "$jobs"

# The targets write each input to a file; the settings store also syncs it,
# which on a disk is a hundred times slower than in memory.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

# New corpus entries go to a scratch folder: the committed seeds stay small.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=()
summary=()
for target in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$target"
  if [[ ! -x "$binary" ]]; then
    echo "no fuzz target '$target' (known: ${all_targets[*]})" >&2
    exit 2
  fi
  findings="$root/fuzz/regressions/$target"
  mkdir -p "$findings" "$work/$target"
  dict="$(dict_for "$target")"
  log="$work/$target.log"
  echo "== $target: ${seconds}s"
  status=0
  # Leak checks stay on; a hang past 10 s or 2 GB of memory is a finding too.
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" ${dict:+-dict="$dict"} \
    "$work/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  if ((status != 0)); then
    failed+=("$target")
    grep -m 6 -E 'what\(\):|ERROR: |runtime error:|SUMMARY:|Test unit written' "$log" || tail -n 40 "$log"
    summary+=("$target: FOUND A FAULT after ${runs:-?} runs (see $findings)")
  else
    summary+=("$target: ${runs:-?} runs in ${seconds}s, no finding")
  fi
done

echo
printf '%s\n' "${summary[@]}"
# An empty regressions folder is not kept.
rmdir "$root"/fuzz/regressions/* 2>/dev/null || true
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
