#!/usr/bin/env bash
# Runs a command with an X display: the caller's when DISPLAY is set, else a
# private Xvfb server with a 24-bit screen (colour picking and pixel checks
# need 8 bits a channel), stopped when the command ends (scripts/own-display.sh).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec bash "$(dirname "$0")/own-display.sh" "$@"
