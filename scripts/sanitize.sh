#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (optimised, with debug information for the stacks) and runs the whole test
# suite there. Any finding stops the program it is in, so its test fails.
#
#   scripts/sanitize.sh [-j N] [ctest arguments...]     (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
  jobs=$2
  shift 2
fi
build=${RP_ASAN_BUILD_DIR:-build-asan}

# Exported before the build too: the recordings are rendered by a sanitized
# tool during it. Full allocation stacks (slower) so that leaks are reported
# through system libraries built without frame pointers, and suppressed by
# their functions alone.
export ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Only leaks inside system libraries are suppressed; see the file.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRP_SANITIZE=ON -DRP_BUILD_BENCH=OFF \
  ${RP_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
