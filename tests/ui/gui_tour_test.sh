#!/usr/bin/env bash
# The installer window under Xvfb with real X events: scripts/gui-tour
# walks every page against a local package server and collector; the
# install must land, the window must exit with 0, the collector must have
# the install's reports, and every step must leave a screenshot.
# Skipped (exit 77) where Xvfb or xdotool is missing.
set -euo pipefail
source_dir=$1 bin=$2
for tool in Xvfb xdotool xwd convert xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done

root=$(mktemp -d /tmp/velmora-gui-tour.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
trap 'echo "gui tour: failed at line $LINENO" >&2; cat "$root/tour.log" >&2; grep -v "^<P" "$root/setup.log" | tail -n 20 >&2; cp -r "$root/screens" /tmp/gui-tour-failed-screens 2>/dev/null || true' ERR
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_DOCUMENTS_DIR="$HOME/Documents" XDG_RUNTIME_DIR="$root/run" TMPDIR="$root/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_DOCUMENTS_DIR" "$TMPDIR" "$root/packages"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
cp "$bin/demo-package" "$root/packages/Velmora_setup.exe"

listening_url() {
  for _ in $(seq 1 100); do
    found=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$1")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
"$bin/package-server" --root "$root/packages" --port 0 --rate 700000 >"$root/server.log" 2>&1 &
pids+=($!)
"$bin/collector" --port 0 --output "$root/records.jsonl" >"$root/collector.log" 2>&1 &
pids+=($!)
url=$(listening_url "$root/server.log")
collector=$(listening_url "$root/collector.log")

"$source_dir/scripts/gui-tour" "$bin/velmora-setup" "$url/software/458" "$collector" "$root/screens" \
  2>"$root/setup.log" | tee "$root/tour.log"
grep -q "velmora-setup exited with 0" "$root/tour.log"
for shot in 1-start 2-custom 3-exit-prompt 4-progress 5-finish; do
  [ -s "$root/screens/$shot.png" ] || { echo "missing screenshot $shot" >&2; exit 1; }
done
registry="$XDG_CONFIG_HOME/velmora-registry/Software/PelkoSoft/Velmora.ini"
grep -q "^InstallPath=" "$registry"
for report in 自定义安装 立即安装 安装中 安装成功 立即体验; do
  grep -q "$report" "$root/records.jsonl" || { echo "no report $report at the collector" >&2; exit 1; }
done
echo "gui tour: passed"
