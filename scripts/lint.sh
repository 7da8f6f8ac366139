#!/usr/bin/env bash
# Checks the formatting of every C++ file and runs clang-tidy over the app's
# sources (needs a configured build/ with compile_commands.json; the browser
# backends need build-web/program from scripts/web.sh build).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i $files
else
  clang-format --dry-run --Werror $files
fi
git ls-files 'src/*.cpp' 'tools/*.cpp' ':!src/platform/web/*' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
if [[ -f build-web/program/compile_commands.json ]]; then
  # The Emscripten driver adds its system headers itself; clang-tidy needs them named.
  git ls-files 'src/platform/web/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p build-web/program \
    --quiet --extra-arg=-idirafter/usr/share/emscripten/cache/sysroot/include
fi
