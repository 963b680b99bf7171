#!/usr/bin/env bash
# on_x_display.sh SOURCE_DIR PREFIX PROGRAM.exe [ARGS...]
# Runs a Windows program under Wine with the X11 driver on a throwaway Xvfb
# display, in a Wine prefix of its own: the suite's prefix has no display
# driver, where the installer refuses to open its window. Exit 77: Xvfb or
# Wine is missing.
set -euo pipefail
source_dir=$1 prefix=$2
shift 2
for tool in Xvfb xdpyinfo wine wineserver; do
  command -v "$tool" >/dev/null || { echo "on_x_display: $tool is missing" >&2; exit 77; }
done
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
xvfb=""
cleanup() {
  wineserver -k 2>/dev/null || true  # this prefix's server only
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

display_number=$((300 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X$display_number" ]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display_number"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "on_x_display: Xvfb did not start" >&2; exit 1; }

# Made without the suite's DLL overrides, as scripts/test makes its prefix.
WINEDLLOVERRIDES="" "$source_dir/scripts/wine-prefix" "$WINEPREFIX" x11
wine "$@"
