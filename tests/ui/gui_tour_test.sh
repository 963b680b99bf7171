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
source "$source_dir/tests/ui/tour_sandbox.sh"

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
