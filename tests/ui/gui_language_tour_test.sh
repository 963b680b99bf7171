#!/usr/bin/env bash
# The installer window in other languages under Xvfb with real X input:
# scripts/gui-language-tour opens the language list by a click and by the
# keyboard and installs in Japanese. Each page must look like its golden
# render in that language (the folder edit, which holds this machine's
# folder, left out), the package must get -inslang=ja-JP, and the analytics
# records keep their Chinese names.
# Skipped (exit 77) where Xvfb, xdotool or ImageMagick is missing.
set -Eeuo pipefail
source_dir=$1 bin=$2
for tool in Xvfb xdotool xwd convert compare xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done

root=$(mktemp -d /tmp/velmora-language-tour.XXXXXX)
pids=()
cleanup() {
  local status=$?
  # A failed run leaves its screenshots for a look.
  [ "$status" -eq 0 ] || { rm -rf /tmp/language-tour-failed-screens; cp -r "$root/screens" /tmp/language-tour-failed-screens 2>/dev/null || true; }
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
trap 'echo "language tour: failed at line $LINENO" >&2; cat "$root/tour.log" >&2; grep -v "^<P" "$root/setup.log" | tail -n 20 >&2' ERR
source "$source_dir/tests/ui/tour_sandbox.sh"
printf 'record %s\nstandard\n' "$root/package-arguments" >"$root/package-script"
export VELMORA_DEMO_PACKAGE_SCRIPT="$root/package-script"

"$source_dir/scripts/gui-language-tour" "$bin/velmora-setup" "$url/software/458" "$collector" "$root/screens" \
  2>"$root/setup.log" | tee "$root/tour.log"
grep -q "velmora-setup exited with 0" "$root/tour.log"

# Mean difference (0 to 1) of a screenshot and a render, the folder row
# (this machine's folder in the edit) covered in both.
golden="$source_dir/tests/skinui/golden"
difference() {
  local masked=()
  for image in "$1" "$2"; do
    convert "$image" -fill black -draw "rectangle 0,175 600,215" "$root/masked-${#masked[@]}.png"
    masked+=("$root/masked-${#masked[@]}.png")
  done
  # compare exits with 1 for images that differ at all.
  { compare -metric RMSE "${masked[0]}" "${masked[1]}" null: 2>&1 || true; } | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}
near() {  # screenshot render [limit]: the same page in the same language
  local d
  d=$(difference "$root/screens/$1.png" "$2")
  echo "language tour: $1 against $(basename "$2"): $d"
  awk -v d="$d" -v limit="${3:-0.03}" 'BEGIN { exit !(d < limit) }' || { echo "$1 does not look like $2" >&2; exit 1; }
}
custom_page=(--select mainTabLt=1 --select titleTabLt=1 --set 'winCtn.bkimage=res\mainWnd\bg2.png' mainWnd.xml)
"$bin/skin-dump" --language pt-PT --png "$root/custom-pt.png" "${custom_page[@]}"
near 1-start-de "$golden/mainWnd-de-DE.png"
near 2-custom-de "$golden/mainWnd-custom-de-DE.png"
near 4-custom-ja "$golden/mainWnd-custom-ja-JP.png"
near 5-custom-pt "$root/custom-pt.png"
near 6-custom-ja-again "$golden/mainWnd-custom-ja-JP.png"
near 7-finish-ja "$golden/mainWnd-finish-ja-JP.png"
# The same page in German is far from the Japanese one.
german=$(difference "$root/screens/4-custom-ja.png" "$golden/mainWnd-custom-de-DE.png")
awk -v d="$german" 'BEGIN { exit !(d > 0.03) }' || { echo "the Japanese page looks like the German one" >&2; exit 1; }
list_difference=$({ compare -metric RMSE "$root/screens/3-list.png" "$golden/languageList-ja-JP.png" null: 2>&1 || true; } |
                  sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
echo "language tour: the open list against its golden render: $list_difference"

grep -qx -- '-inslang=ja-JP' "$root/package-arguments" || { echo "no -inslang=ja-JP for the package" >&2; exit 1; }
for report in 自定义安装 自定义安装_立即安装 安装成功 立即体验; do
  grep -q "$report" "$root/records.jsonl" || { echo "no report $report at the collector" >&2; exit 1; }
done
echo "language tour: passed"
