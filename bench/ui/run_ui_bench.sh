#!/usr/bin/env bash
# Runs bench-ui on the current X display, or on a private Xvfb when there
# is none (Xvfb chooses a free display number itself).
# usage: run_ui_bench.sh   (env BIN: folder of bench-ui and skin-view)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${BIN:-${VELMORA_BIN_DIR:-$HERE/../../build/bin}}
[ -x "$BIN/bench-ui" ] || { echo "no $BIN/bench-ui (build target bench-ui)" >&2; exit 1; }

XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -f "${DISPLAY_FILE:-}"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  DISPLAY_FILE=$(mktemp /tmp/velmora-ui-bench.XXXXXX)
  exec 3>"$DISPLAY_FILE"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
  XVFB_PID=$!
  exec 3>&-
  until [ -s "$DISPLAY_FILE" ]; do
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '\n' < "$DISPLAY_FILE")"
  echo "display $DISPLAY (Xvfb)"
fi
unset SDL_VIDEODRIVER
"$BIN/bench-ui" "$BIN"
