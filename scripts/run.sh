#!/usr/bin/env bash
# Sets up and builds, then starts the app in a window against a local
# stand-in of the maker's web site (HTTPS on 127.0.0.1), which stops with it.
# Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

site_state=build/maker_site
# The first free port from RP_MAKER_PORT (default 44380) on.
first_port=${RP_MAKER_PORT:-44380}
ca_file=""
for port in $(seq "$first_port" $((first_port + 9))); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
  ca_file=$(scripts/maker_site.sh start "$site_state" "$port" data/maker_site) && break
done
[[ -n $ca_file ]] || { echo "run: no free port for the local maker site" >&2; exit 1; }
trap 'scripts/maker_site.sh stop "$site_state" "$port" >/dev/null 2>&1 || true' EXIT

status=0
build/src/rhythmpads --maker-server "https://127.0.0.1:$port" --ca-file "$ca_file" "$@" || status=$?
exit "$status"
