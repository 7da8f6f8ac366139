#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite headless: once on the
# Release build, once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer (set RP_SKIP_SANITIZE=1 to leave that out), its
# threaded parts with ThreadSanitizer (RP_SKIP_TSAN=1 leaves them out), and
# the browser build's tests in headless Chromium (RP_SKIP_WEB=1 leaves them
# out); then the formatting and clang-tidy checks of scripts/lint.sh, after
# the browser build, whose compile commands its browser part reads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
if [[ -z ${RP_SKIP_WEB:-} ]]; then
  scripts/web.sh build
  npm test --prefix tests/web
fi
scripts/lint.sh
if [[ -z ${RP_SKIP_SANITIZE:-} ]]; then
  scripts/sanitize.sh
fi
if [[ -z ${RP_SKIP_TSAN:-} ]]; then
  scripts/tsan.sh
fi
