#!/usr/bin/env bash
# Starts the desktop program, or says why it cannot and how to see the page in a browser instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
  echo "To use the browser preview instead, run: npx vite   (then open http://localhost:5173/)"
  exit 0
fi
exec ./build/orvelline "$@"
