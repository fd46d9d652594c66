#!/usr/bin/env bash
# The file loaders against their floors, as markdown table rows:
#   | goal | ours | floor | ratio | limit |
# BITMAPTOREGION beside a file read + row scan + one pixman call, and
# LoadImageA beside stb_image's stbi_load of the same file. Every pair runs
# in one process, repetitions randomly interleaved; each figure is the median
# of its repetitions and the ratio is the quotient of the two medians.
# Usage: bench/loader_ratios.sh BUILD_DIR [REPETITIONS]. Builds nothing.
set -euo pipefail

build=${1:?usage: loader_ratios.sh BUILD_DIR [REPETITIONS]}
reps=${2:-15}
bench="$build/bench/velmora_bench"
[ -x "$bench" ] || { echo "loader_ratios: no $bench (build the benchmarks first)" >&2; exit 1; }

json=$("$bench" \
  --benchmark_filter='^(BM_BitmapToRegion|BM_RegionFloor|BM_LoadImageA|BM_StbiLoad)/' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null)

# Median real time of one benchmark, in milliseconds. The JSON report has one
# field a line, "name" first in each benchmark's record.
median() {
  printf '%s\n' "$json" | awk -v want="$1_median" '
    /"name":/ { split($0, q, "\""); name = q[4] }
    name == want && /"real_time":/ { t = $2; sub(/,$/, "", t) }
    name == want && /"time_unit":/ {
      split($0, q, "\""); unit = q[4]
      if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
      printf "%.3f", t; found = 1; exit
    }
    END { if (!found) exit 1 }'
}

row() {  # goal, ours benchmark, floor benchmark, limit
  local ours floor
  ours=$(median "$2") || { echo "loader_ratios: no result for $2" >&2; exit 1; }
  floor=$(median "$3") || { echo "loader_ratios: no result for $3" >&2; exit 1; }
  awk -v g="$1" -v o="$ours" -v f="$floor" -v l="$4" \
    'BEGIN { printf "| %s | %.3f ms | %.3f ms | %.2f | %s |\n", g, o, f, o / f, l }'
}

row "BITMAPTOREGION 1024x1024, 1 run a row (floor: read + scan + one pixman call)" \
  BM_BitmapToRegion/0 BM_RegionFloor/0 "<= 1.2"
row "BITMAPTOREGION 1024x1024, 256 runs a row (floor: read + scan + one pixman call)" \
  BM_BitmapToRegion/1 BM_RegionFloor/1 "<= 1.2"
row "LoadImageA 1024x1024 24-bit (floor: stbi_load)" BM_LoadImageA/bpp:24 BM_StbiLoad/bpp:24 "<= 0.8"
row "LoadImageA 1024x1024 8-bit (floor: stbi_load)" BM_LoadImageA/bpp:8 BM_StbiLoad/bpp:8 "<= 0.8"
