#!/usr/bin/env bash
# unpack_and_run.sh DEB VERSION BUILD_DIR
#
# Unpacks the Debian package into a scratch folder, checks its control fields,
# then checks the unpacked /usr tree like any install (check_installed.sh),
# which runs the unpacked binary headless from its own data.
set -euo pipefail
deb=$1
version=$2
build=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ $(dpkg-deb -f "$deb" Package) == rhythmpads ]] || fail "$deb: Package is not rhythmpads"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "$deb: Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the library scan finds, and what it cannot see: the fonts the
# data names and the certificate store.
for package in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libsndfile1 \
  libcurl4 fonts-dejavu-core fonts-noto-core ca-certificates; do
  grep -qE "(^|, )$package( |,|$)" <<< "$depends" || fail "Depends lacks $package: $depends"
done
for field in Maintainer Section Homepage; do
  [[ -n $(dpkg-deb -f "$deb" "$field") ]] || fail "$deb has no $field"
done
# Nothing outside /usr.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -vE '^\./(usr/.*)?$' || true)
[[ -z $outside ]] || fail "$deb has files outside /usr: $outside"

dpkg-deb -x "$deb" "$work/root"
bash "$(dirname "$0")/../install/check_installed.sh" "$work/root/usr" "$version" "$build"
