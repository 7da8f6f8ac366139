#!/usr/bin/env bash
# install_and_run.sh CMAKE BUILD_DIR VERSION
#
# Installs BUILD_DIR into a scratch prefix with CMake and checks the installed
# tree (check_installed.sh).
set -euo pipefail
cmake_command=$1
build=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake_command" --install "$build" --prefix "$work/prefix" > "$work/install.log"
bash "$(dirname "$0")/check_installed.sh" "$work/prefix" "$version" "$build"
