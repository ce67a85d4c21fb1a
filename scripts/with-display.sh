#!/usr/bin/env bash
# Runs a command with an X display: the caller's when DISPLAY is set, else a
# private Xvfb server with a 24-bit screen (colour picking and pixel checks
# need 8 bits a channel).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" "$@"
