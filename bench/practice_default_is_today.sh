#!/usr/bin/env bash
# "Default is today": a headless press on pad 1 with the default practice
# settings, run on this build and on a build of the app from before practice
# (BASE_BUILD, e.g. `git worktree add /tmp/base 95456f4^1` built with
# `cmake --build build --target rhythmpads recordings`). Compares the sound
# sample for sample and the traces member by member.
#   bench/practice_default_is_today.sh BASE_BUILD [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:?usage: $0 BASE_BUILD [BUILD]}
build=${2:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '10 down 84 470\n11 up 84 470\n' >"$work/press.txt"  # pad 1, sngs_1
for side in base new; do
  app=$build/src/rhythmpads
  [[ $side == base ]] && app=$base/src/rhythmpads
  mkdir -p "$work/$side"
  "$app" --headless --start-screen room_1_sharqy_1 --frames 600 --input "$work/press.txt" \
    --storage "$work/$side" --trace "$work/$side.jsonl" --audio-out "$work/$side.wav" >/dev/null 2>&1
done
if cmp -s "$work/base.wav" "$work/new.wav"; then
  echo "audio: sample-identical ($(stat -c %s "$work/new.wav") bytes, 600 frames)"
else
  echo "audio: DIFFERS"
fi
/usr/bin/python3 - "$work/base.jsonl" "$work/new.jsonl" <<'PY'
import json, sys
base = [json.loads(line) for line in open(sys.argv[1])]
new = [json.loads(line) for line in open(sys.argv[2])]
found = {}
def walk(a, b, path):
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                found.setdefault(path + "/" + key, "only in " + ("base" if key in a else "new"))
            else:
                walk(a[key], b[key], path + "/" + key)
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            name = x.get("type", i) if isinstance(x, dict) else i
            walk(x, y, f"{path}[{name}]" if path.endswith("instances") else path + "[]")
    elif a != b:
        found.setdefault(path, f"{a!r} -> {b!r}")
for a, b in zip(base, new):
    walk(a, b, "")
print(f"trace: {len(base)} and {len(new)} lines; members that differ:")
for path, what in found.items():
    print(f"  {path}: {what}")
PY
