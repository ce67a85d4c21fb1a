#!/usr/bin/env bash
# Runs a command on an X server of its own: a private Xvfb with a 24-bit
# screen, started for the command and stopped after it, its lock file and
# socket gone with it. Programs driven with real input (pointer, keys, window
# titles) can then be tested side by side.
# VESK_TEST_PRELOAD, when set, becomes the command's LD_PRELOAD (and only the
# command's: the shell and the X server run without it).
set -euo pipefail
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX +render -noreset \
  3>"$number_file" >/dev/null 2>&1 &
server=$!
number=""
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$number_file"
  # A server that could not remove its own files (killed outright) leaves
  # its lock and socket; remove them when the lock still names this server.
  if [ -n "$number" ] && [ -e "/tmp/.X$number-lock" ] &&
     [ "$(tr -dc 0-9 < "/tmp/.X$number-lock" 2>/dev/null)" = "$server" ]; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# Xvfb writes its display number once it accepts connections.
for _ in $(seq 200); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "own-display.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number_file" ] || { echo "own-display.sh: Xvfb gave no display" >&2; exit 1; }
number=$(head -n 1 "$number_file")
display=":$number"
status=0
if [ -n "${VESK_TEST_PRELOAD:-}" ]; then
  DISPLAY=$display LD_PRELOAD=$VESK_TEST_PRELOAD "$@" || status=$?
else
  DISPLAY=$display "$@" || status=$?
fi
exit $status
