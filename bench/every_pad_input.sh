#!/usr/bin/env bash
# Writes an input script that starts on the first rhythm screen, presses
# every pad of every rhythm screen (scrolling the long ones) and walks to the
# next screen with its region button.
set -euo pipefail
counts=(71 60 30 30 19 17 12 20 21)
# Region buttons: the first five on the upper row, the rest on the lower one.
region_x=(78 218 358 498 638 148 288 428 568)
region_y=(44 44 44 44 44 128 128 128 128)
frame=5
view=0
step() { frame=$((frame + 2)); }
scroll_to() {  # drag the view from its offset to $1
  local target=$1
  [[ $target -eq $view ]] && return
  local from=1100 to
  if ((target > view)); then to=$((from + view - target)); else from=180; to=$((from + view - target)); fi
  echo "$frame down 700 $from"; step
  echo "$frame move 700 $to"; step
  echo "$frame up 700 $to"; step
  view=$target
}
for s in "${!counts[@]}"; do
  n=${counts[$s]}
  rows=$(((n + 4) / 5))
  height=$((470 + (rows - 1) * 122 + 52 + 130))
  ((height < 1280)) && height=1280
  max_view=$((height - 1280))
  for ((k = 0; k < n; k++)); do
    x=$((84 + 138 * (k % 5)))
    y=$((470 + 122 * (k / 5)))
    if ((y - view > 1100)); then
      target=$((y - 600))
      ((target > max_view)) && target=$max_view
      scroll_to "$target"
    fi
    vy=$((y - view))
    echo "$frame down $x $vy"
    echo "$frame up $x $vy"
    step
  done
  scroll_to 0
  next=$(((s + 1) % 9))
  echo "$frame down ${region_x[$next]} ${region_y[$next]}"
  echo "$frame up ${region_x[$next]} ${region_y[$next]}"
  step
  step
done
echo "# last frame $frame"
