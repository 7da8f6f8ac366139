#!/usr/bin/env bash
# Builds what runs on several threads with ThreadSanitizer into build-tsan/
# and runs it: the tests of the decode worker, the sound bank, the mixers and
# the practice synth's worker, then the recordings step on parallel jobs. Any
# race stops the program it is in, so the script fails. The step renders
# every 20th recording of the sound list (about 10 s; all of them take
# minutes under the sanitizer), or all with RP_TSAN_RECORDINGS=all.
#
#   scripts/tsan.sh [-j N]     (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
  jobs=$2
  shift 2
fi
build=${RP_TSAN_BUILD_DIR:-build-tsan}
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# The loopback device needs no output; OpenAL Soft would otherwise start
# PulseAudio's client threads, uninstrumented, whose locks ThreadSanitizer
# cannot follow.
export ALSOFT_DRIVERS=null

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRP_TSAN=ON -DRP_BUILD_BENCH=OFF \
  ${RP_CMAKE_ARGS:-} >/dev/null
# Only these targets: the whole build (and its recordings target) is not needed.
tests=(platform_openal/platform_openal_tests platform_openal/platform_openal_device_tests
  platform_synth_worker/platform_synth_worker_tests)
cmake --build "$build" -j "$jobs" --target rhythm_synth "${tests[@]##*/}"

for test in "${tests[@]}"; do "$build/tests/$test" --gtest_brief=1; done
only=()
if [[ ${RP_TSAN_RECORDINGS:-} != all ]]; then
  while read -r name; do only+=(--only "$name"); done < <(python3 -c '
import json
for entry in json.load(open("data/sounds.json"))["sounds"][::20]:
    if entry.get("name"):
        print(entry["name"])')
fi
"$build"/tools/rhythm_synth/rhythm_synth --rhythms data/rhythms.json --sounds data/sounds.json \
  --out "$build"/recordings --jobs "$jobs" "${only[@]}"
echo "tsan: no race found"
