#!/usr/bin/env bash
# The browser version: installs what is missing (Debian packages, the test
# tools from npm into tests/web/node_modules), builds the site into
# build-web/site/ and serves it on http://127.0.0.1 at the first free port
# from 8080. `scripts/web.sh build` only builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh scripts/deps.txt scripts/deps-web.txt
if ! command -v npm >/dev/null; then
  echo npm >"${TMPDIR:-/tmp}/rhythmpads-npm.txt"
  scripts/install_packages.sh "${TMPDIR:-/tmp}/rhythmpads-npm.txt"
fi
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi

# The recordings and icons are drawn by the desktop build's tools.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release ${RP_CMAKE_ARGS:-} >/dev/null
cmake --build build --target recordings icon_png -j "$(nproc)"

# The synthesizer's libraries come from Debian's source packages.
scripts/web_sources.sh

# Debian's Emscripten needs Debian's JavaScript modules (acorn) on the path.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web/program -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/program -j "$(nproc)"
node web/assemble_site.mjs build-web/program/src/hosts/web build/recordings \
  build/tools/icon_png/icon_png build-web/site

if [[ ${1:-} == build ]]; then
  exit 0
fi
exec node web/serve.mjs build-web/site 8080
