#!/usr/bin/env bash
# Makes the Debian package build/rhythmpads_<version>_<arch>.deb: sets up and
# builds what is missing (scripts/setup.sh), then packs the install rules with
# CPack. Install it with: apt install ./build/rhythmpads_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cpack --config build/CPackConfig.cmake
deb=$(cat build/package_file.txt)
[[ -f $deb ]] || {
  echo "package: CPack wrote no $deb" >&2
  exit 1
}
echo "package: $deb ($(du -h "$deb" | cut -f1))"
