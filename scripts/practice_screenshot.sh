#!/usr/bin/env bash
# docs/practice_sheet.png: the practice sheet open over Sharqi 1 while pad 1
# plays with practice settings, from a headless run of the built app.
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/src/rhythmpads
[ -x "$app" ] || { echo "practice_screenshot: build first (scripts/setup.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Pad 1, then a press on the readout strip.
printf '10 down 84 470\n11 up 84 470\n40 down 360 210\n41 up 360 210\n' > "$work/input"
"$app" --headless --start-screen room_1_sharqy_1 --frames 60 --storage "$work/storage" \
  --input "$work/input" --practice "bpm=96,count-in=1,click=1,mute=claps,trainer=80:120:4:2" \
  --screenshot 60:docs/practice_sheet.png
echo "practice_screenshot: docs/practice_sheet.png"
