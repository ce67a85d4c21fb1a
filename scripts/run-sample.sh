#!/usr/bin/env bash
# Installs what is needed, builds VESK in build/ (or the directory given as
# BUILD_DIR) and shows a bundled sample scene with the player.
#
# With a DISPLAY the player simply runs (Escape ends it). Without one it runs
# on a private Xvfb server: after a few seconds the screen is saved as
# <build>/sample.png, Escape ends the player, and the script exits with the
# player's status.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$script")/.."
build=${BUILD_DIR:-build}
if [ "${1:-}" != "--on-display" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build"
  cmake --build "$build" -j "$(nproc)" --target player
fi
player="$build/apps/player/player"
scene=data/vrml/primitives.wrl

# The part that runs on the Xvfb display.
if [ "${1:-}" = "--on-display" ]; then
  "$player" "$scene" &
  pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "^${scene//./\\.}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "run-sample.sh: the player opened no window" >&2
    status=0
    wait "$pid" || status=$?
    exit $(( status == 0 ? 1 : status ))
  fi
  sleep 3
  import -window root "$build/sample.png"
  echo "Screenshot: $build/sample.png"
  # The player ends on the key press, so sending the release fails.
  xdotool key --window "$window" Escape 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  exit "$status"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$player" "$scene"
fi

exec bash scripts/with-display.sh bash "$script" --on-display
