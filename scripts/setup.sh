#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds
# (Release, into build/). A second run reuses the build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh scripts/deps.txt

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release ${RP_CMAKE_ARGS:-}
cmake --build build -j "$(nproc)"
