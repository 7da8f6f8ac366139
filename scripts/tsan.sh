#!/usr/bin/env bash
# Builds the tests of the app's worker threads with ThreadSanitizer into
# build-tsan/ and runs them; any data race fails its test.
#
#   scripts/tsan.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
  jobs=$2
fi
build=${RP_TSAN_BUILD_DIR:-build-tsan}
targets=(platform_synth_worker_tests)

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRP_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  ${RP_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
"$build/tests/platform_synth_worker/platform_synth_worker_tests"
