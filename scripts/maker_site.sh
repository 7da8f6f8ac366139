#!/usr/bin/env bash
# A local stand-in for the maker's web site, over HTTPS on 127.0.0.1.
#
#   maker_site.sh start DIR PORT SITE_DIR [--raw]
#       Makes (once) a CA and a server certificate for 127.0.0.1 and localhost
#       under DIR, serves SITE_DIR on 127.0.0.1:PORT in the background, waits
#       until the port accepts and prints the CA file to trust (PEM).
#       openssl s_server -WWW answers every GET with "HTTP/1.0 200 ok" and
#       "Content-type: text/plain" (text/html for .html), no Content-Length, the
#       file's bytes as they are and then closes; a missing file is also a 200,
#       with an error text as body. With --raw (s_server -HTTP) each file holds
#       a whole HTTP response, status line and headers included, for error codes
#       and redirects.
#   maker_site.sh stop DIR [PORT]
#       Stops the server started with DIR on PORT, or all servers started with DIR.
#       Several servers may share one DIR, and with it one CA.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR PORT SITE_DIR [--raw] | $0 stop DIR [PORT]" >&2
  exit 2
}

make_certificates() {
  local dir=$1
  [[ -s $dir/ca.pem && -s $dir/server.pem && -s $dir/server.key ]] && return 0
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 3650 \
    -subj "/CN=rhythmpads local test CA" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -new "${ec[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" \
    -subj "/CN=localhost" 2>/dev/null
  printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -out "$dir/server.pem" -days 825 -extfile "$dir/server.ext" 2>/dev/null
}

# True when PID is alive and is an s_server (a pid file may outlive its process).
is_our_server() {
  local pid=$1
  [[ -r /proc/$pid/cmdline ]] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q 's_server'
}

start() {
  [[ $# -eq 3 || ($# -eq 4 && $4 == --raw) ]] || usage
  local dir=$1 port=$2 site=$3 mode=-WWW
  [[ ${4:-} == --raw ]] && mode=-HTTP
  [[ $port =~ ^[0-9]+$ ]] || usage
  [[ -d $site ]] || { echo "$0: no site folder $site" >&2; exit 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  site=$(cd "$site" && pwd)
  make_certificates "$dir"

  local pid_file=$dir/s_server.$port.pid log=$dir/s_server.$port.log
  if [[ -s $pid_file ]] && is_our_server "$(cat "$pid_file")"; then
    echo "$0: a server is already running for $dir on port $port" >&2
    exit 1
  fi
  # s_server serves paths relative to its working folder; all its streams
  # are redirected so that a caller reading our output is not held open.
  (cd "$site" && exec openssl s_server "$mode" -quiet -accept "127.0.0.1:$port" \
    -cert "$dir/server.pem" -key "$dir/server.key" </dev/null >"$log" 2>&1) &
  local pid=$!
  echo "$pid" >"$pid_file"

  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$0: the server did not start; its log:" >&2
      cat "$log" >&2
      rm -f "$pid_file"
      exit 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$dir/ca.pem"
      return 0
    fi
    sleep 0.1
  done
  echo "$0: the server does not accept on port $port" >&2
  kill "$pid" 2>/dev/null || true
  rm -f "$pid_file"
  exit 1
}

stop() {
  [[ $# -eq 1 || $# -eq 2 ]] || usage
  local dir=$1 port=${2:-*} pid_file pid
  shopt -s nullglob
  for pid_file in "$dir"/s_server.$port.pid; do
    pid=$(cat "$pid_file")
    if [[ $pid =~ ^[0-9]+$ ]] && is_our_server "$pid"; then
      kill "$pid" 2>/dev/null || true
      # A zombie has no command line, so this also ends once it is dead but not reaped.
      for _ in $(seq 50); do is_our_server "$pid" || break; sleep 0.05; done
    fi
    rm -f "$pid_file"
  done
}

case ${1:-} in
  start) shift; start "$@" ;;
  stop) shift; stop "$@" ;;
  *) usage ;;
esac
