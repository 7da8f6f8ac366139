#!/usr/bin/env bash
# Checks the formatting of every C++ file, that the includes of src/ run down
# its layers (scripts/include_layers.py), and runs clang-tidy over the app's
# and tools' sources, any warning failing (needs a configured build/ with
# compile_commands.json; the browser backends and host are checked when
# build-web/program from scripts/web.sh build is there). `--fix` formats
# the files instead of checking them.
#
# clang-tidy runs on the cores in parallel and only on files whose check
# would differ from the last passing one: a file is passed over when its
# text, every header of src/ and tools/, the compile flags, .clang-tidy and the
# tool's version are what they were (kept in build/lint-passed/).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i $files
else
  clang-format --dry-run --Werror $files
fi

# Includes run down the layers only.
python3 scripts/include_layers.py

passed=build/lint-passed
mkdir -p "$passed"
headers=$(git ls-files -co --exclude-standard 'src/*.h' 'tools/*.h' | sort | xargs sha256sum | sha256sum)

# tidy DATABASE EXTRA_ARGS FILES...: the files whose last pass no longer holds.
tidy() {
  local database=$1 extra=$2
  shift 2
  local setting
  setting=$({ echo "$headers $extra"; cat .clang-tidy "$database/compile_commands.json";
              clang-tidy --version; } | sha256sum | cut -c1-64)
  sha256sum "$@" | while read -r sum file; do
    local stamp="$passed/${file//\//_}"
    local key="$sum $setting"
    if [[ ! -f $stamp || $(<"$stamp") != "$key" ]]; then
      printf '%s\0%s\0%s\0' "$file" "$stamp" "$key"
    fi
  done | xargs -0 -r -n 3 -P "$(nproc)" sh -c '
    if out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" $1 "$2" 2>&1); then
      echo "$4" >"$3"
    else
      echo "$out" | grep -v "warnings\? generated\.$" >&2
      exit 1
    fi' "$database" "$extra"
}

tidy build "" $(git ls-files 'src/*.cpp' 'tools/*.cpp' ':!src/platform/web/*' ':!src/hosts/web/*' \
  ':!src/hosts/web_synth/*')
if [[ -f build-web/program/compile_commands.json ]]; then
  # The Emscripten driver adds its system headers itself; clang-tidy needs them
  # named. The synthesizer's worker is built with WebAssembly's SIMD, a flag
  # the host's clang-tidy does not use.
  tidy build-web/program "--extra-arg=-idirafter/usr/share/emscripten/cache/sysroot/include \
    --extra-arg=-Wno-unused-command-line-argument" \
    $(git ls-files 'src/platform/web/*.cpp' 'src/hosts/web/*.cpp' 'src/hosts/web_synth/*.cpp')
fi
