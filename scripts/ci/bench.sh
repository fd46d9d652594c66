#!/usr/bin/env bash
# CI: scripts/bench.sh runs end to end and prints every part of its table. A
# smoke run: three repetitions and short runs, whose figures mean nothing on a
# CI machine and are not checked; only that each part measured something.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# It measures in build/, the tree scripts/test.sh builds (scripts/build.sh makes
# it the same way when it is not there yet), instead of building everything
# again in a tree of its own. scripts/bench.sh installs FTGL itself, as it does
# for a user.
cd "$root"
scripts/build.sh
table=$(RUNS=3 FRAMES=60 BUILD_DIR=build scripts/bench.sh)
printf '%s\n' "$table"
for part in "INITTEXT flat" "INITTEXT depth 0.2" "start to first frame, headless" \
            "peak memory over 60 frames, headless" "start to first frame, x11" \
            "peak memory over 60 frames, x11" "BITMAPTOREGION" "LoadImageA"; do
  grep -qF "| $part" <<<"$table" || { echo "bench: the table has no \"$part\" row" >&2; exit 1; }
done
for platform in headless x11; do
  grep -qF "Start-up phases, $platform" <<<"$table" ||
    { echo "bench: no start-up phases for $platform" >&2; exit 1; }
done
# Every row has all its figures: a measurement that failed leaves a cell empty.
awk -F'|' '/^\|/ && !/^\|---/ {
             for (i = 2; i < NF; ++i) if ($i ~ /^ *$/) { print "bench: a row without figures: " $0; bad = 1; break }
           }
           END { exit bad }' <<<"$table"
echo "bench: every part of the table measured"
