#!/usr/bin/env bash
# What a screen reader sees: a program under Xvfb inside a private D-Bus
# session (dbus-run-session; the AT-SPI bus launcher and registry of
# at-spi2-core come up through it), read and driven over AT-SPI by
# accessibility_atspi_check.py (Debian's python3 with python3-pyatspi).
#   accessibility_atspi_test.sh SOURCE BIN installer   the installer window
#       against the demo package server (tour_sandbox.sh): install through
#       AT-SPI, the progress bar, the finish page, the exit prompt
#   accessibility_atspi_test.sh SOURCE BIN probe       accessibility-probe's
#       own small tree (events, stale objects, a dialog)
# Skipped (exit 77) where a tool is missing.
set -euo pipefail
source_dir=$1 bin=$2 mode=${3:-installer}
python=/usr/bin/python3
for tool in Xvfb xdpyinfo dbus-run-session "$python"; do command -v "$tool" >/dev/null || exit 77; done
[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] || exit 77  # at-spi2-core
"$python" -c 'import pyatspi' >/dev/null 2>&1 || exit 77

# Everything below in a bus of its own.
if [ -z "${VELMORA_A11Y_SESSION:-}" ]; then
  export VELMORA_A11Y_SESSION=1
  unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
  exec dbus-run-session -- "$0" "$@"
fi

root=$(mktemp -d /tmp/velmora-a11y.XXXXXX)
pids=()
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && { kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; }
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
trap 'echo "accessibility test: failed at line $LINENO" >&2; grep -v "^<P" "$root/program.log" | tail -n 30 >&2' ERR

display_number=$((90 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X$display_number" ]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

if [ "$mode" = probe ]; then
  export XDG_RUNTIME_DIR="$root/run"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  "$bin/accessibility-probe" >"$root/program.log" 2>&1 &
  program_pid=$!
else
  source "$source_dir/tests/ui/tour_sandbox.sh"
  "$bin/velmora-setup" "-downloadurl=$url/software/458" "-analyticsurl=$collector" -language=1 \
    >"$root/program.log" 2>&1 &
  program_pid=$!
fi

# The check's own messages about the session (GLib's) stay in its log.
"$python" "$source_dir/tests/ui/accessibility_atspi_check.py" "$mode" "$root/program.log" 2>"$root/check.log" \
  || { cat "$root/check.log" >&2; false; }
# The check's last press ("Quit", "立即体验") ends the program, with 0.
for _ in $(seq 1 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid"
program_pid=""
echo "accessibility test ($mode): passed"
