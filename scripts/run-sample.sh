#!/usr/bin/env bash
# Installs what is needed, builds VESK in build/ (or the directory given as
# BUILD_DIR) and shows a bundled sample scene with the player.
#
# With a DISPLAY the player simply runs (Escape ends it). Without one it runs
# on a private Xvfb server: once the player's window shows its drawn frame,
# the window is saved as <build>/sample.png, Escape ends the player, and the
# script exits with the player's status. The player never outlives the script.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$script")/.."
build=${BUILD_DIR:-build}
if [ "${1:-}" != "--on-display" ]; then
  bash scripts/install-deps.sh
  # The build type the test command uses, so that it reuses this build.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j "$(nproc)" --target player
fi
player="$build/apps/player/player"
scene=data/vrml/primitives.wrl

# The part that runs on the Xvfb display.
if [ "${1:-}" = "--on-display" ]; then
  frames=$(mktemp -d)
  pid=""
  # Whatever way the script ends, the player and the frames go with it.
  finish() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$frames"
  }
  trap finish EXIT
  fail() { echo "run-sample.sh: $*" >&2; exit 1; }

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
    pid=""
    exit $(( status == 0 ? 1 : status ))
  fi

  # The frame is drawn when the window shows more than one colour, unchanged
  # over three captures 0.2 s apart.
  same=0
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || fail "the player ended before it showed its frame"
    xwd -silent -id "$window" | xwdtopnm -quiet > "$frames/next.ppm" 2>/dev/null || true
    if [ -s "$frames/next.ppm" ] && cmp -s "$frames/next.ppm" "$frames/last.ppm" &&
       [ "$(ppmhist -noheader "$frames/next.ppm" | wc -l)" -gt 1 ]; then
      same=$((same + 1))
      if [ "$same" -ge 2 ]; then break; fi
    else
      same=0
    fi
    mv "$frames/next.ppm" "$frames/last.ppm"
    sleep 0.2
  done
  [ "$same" -ge 2 ] || fail "the player's window showed no drawn frame"
  pnmtopng -quiet "$frames/next.ppm" > "$frames/sample.png"
  mv "$frames/sample.png" "$build/sample.png"
  echo "Screenshot: $build/sample.png"

  # The player ends on the key press, so sending the release fails.
  xdotool key --window "$window" Escape 2>/dev/null || true
  status=0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the player did not end on Escape"
  wait "$pid" || status=$?
  pid=""
  exit "$status"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$player" "$scene"
fi

exec bash scripts/with-display.sh bash "$script" --on-display
