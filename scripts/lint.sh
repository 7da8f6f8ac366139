#!/usr/bin/env bash
# Checks the formatting of every C++ file and runs clang-tidy over the app's
# sources (needs a configured build/ with compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i $files
else
  clang-format --dry-run --Werror $files
fi
git ls-files 'src/*.cpp' 'tools/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
