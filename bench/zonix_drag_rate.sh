#!/usr/bin/env bash
# Frames a second that zonix draws while the robot is dragged in the work
# view (invalidation mode: the sum is rebuilt on every frame of the drag).
# Run under a display: bash scripts/with-display.sh bash bench/zonix_drag_rate.sh BUILD_DIR [SCENE]
# Prints the wall-clock rate of the frames drawn during the drag.
set -euo pipefail
build=${1:-build}
scene=${2:-data/vrml/zonix_tetrahedra.wrl}
log=$(mktemp)
# Every scene graph writes "fps:" once in 20 of its frames; stamp each line.
"$build/apps/zonix/zonix" --fps-display true "$scene" |
  while IFS= read -r line; do echo "$(date +%s.%N) $line"; done > "$log" &
sleep 1
window=$(xdotool search --sync --onlyvisible --name "$(basename "$scene" .wrl)" | head -1)
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
x0=$((X + WIDTH / 4)); y0=$((Y + HEIGHT * 3 / 4))
xdotool mousemove --sync $x0 $y0
sleep 0.5
xdotool windowfocus --sync "$window" key --window "$window" a
sleep 0.5
xdotool mousedown 1
# One xdotool for the whole drag, so that the pointer moves faster than
# frames are drawn: the rate measured is then zonix's, not xdotool's.
moves=()
for i in $(seq 1 1500); do
  moves+=(mousemove $((x0 + (i % 80) - 40)) $((y0 - (i % 60) + 30)) sleep 0.005)
done
xdotool "${moves[@]}"
xdotool mouseup 1
sleep 0.5
xdotool key --window "$window" Escape 2>/dev/null || true
sleep 0.5
# Three graphs print per 20 frames: frames = 20 * lines / 3.
awk '/fps:/ { t[n++] = $1 } END {
  if (n < 6) { print "too few frames measured"; exit 1 }
  frames = 20 * (n - 3) / 3; printf "%.1f frames/s over %.2f s\n", frames / (t[n-1] - t[2]), t[n-1] - t[2] }' "$log"
rm -f "$log"
