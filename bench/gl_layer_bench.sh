#!/bin/sh
# The three programs through the GL layer (a VELMORA_GL=es3 tree) beside the
# same programs on desktop GL (the default tree), headless: the median frame
# over FRAMES frames and the time from start to the end of the first frame,
# as the programs measure them (VELMORA_TIMING). The two sides run
# interleaved, RUNS times each; it prints each side's median and the ratio.
#   bench/gl_layer_bench.sh [DESKTOP_BUILD [ES3_BUILD]]   (build, build-es3)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
desktop=${1:-$root/build}
es3=${2:-$root/build-es3}
runs=${RUNS:-7}
frames=${FRAMES:-300}
report=$(mktemp -d)
trap 'rm -rf "$report"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-11s %-12s %12s %12s %12s\n' program figure desktop layer ratio
for program in mirrorwell boxshot spherezone; do
  i=0
  while [ "$i" -lt "$runs" ]; do
    for side in desktop es3; do
      eval "tree=\$$side"
      (cd "$tree/programs" && VELMORA_PLATFORM=headless VELMORA_FRAMES="$frames" \
        VELMORA_TIMING="$report/t" "./$program" 2>/dev/null)
      awk '$1 == "median_frame_ms" { print $2 }' "$report/t" >> "$report/$program.$side.frame"
      awk '$1 == "first_frame_ms" { print $2 }' "$report/t" >> "$report/$program.$side.first"
    done
    i=$((i + 1))
  done
  for figure in frame first; do
    d=$(median < "$report/$program.desktop.$figure")
    e=$(median < "$report/$program.es3.$figure")
    printf '%-11s %-12s %12s %12s %12s\n' "$program" "$figure ms" "$d" "$e" \
      "$(echo "$d $e" | awk '{ printf "%.2f", $2 / $1 }')"
  done
done
