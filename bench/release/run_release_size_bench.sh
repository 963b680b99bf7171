#!/usr/bin/env bash
# The published Windows file against its size goal (1.5 MiB unsigned), with
# where the bytes go. Builds the release first when dist/ has none.
# usage: bench/release/run_release_size_bench.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
goal=1572864
[ -f dist/velmora-setup.exe ] || scripts/release >/dev/null
size=$(stat -c %s dist/velmora-setup.exe)
gawk -v size="$size" -v goal="$goal" \
  'BEGIN { printf "release size: %d bytes = %.1f%% of the goal (%d bytes, 1.5 MiB)\n", size, 100 * size / goal, goal }'
echo "sections:"
i686-w64-mingw32-objdump -h dist/velmora-setup.exe | gawk '/^ +[0-9]+ /{ printf "  %-9s %9d\n", $2, strtonum("0x" $3) }'
echo "code and data per library (linker map):"
scripts/size-report build-release/win/velmora-setup.map 8 | sed 's/^/  /'
[ "$size" -le "$goal" ]
