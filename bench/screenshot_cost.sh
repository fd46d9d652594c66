#!/usr/bin/env bash
# What VELMORA_SCREENSHOT costs a program: boxshot run headless for FRAMES
# frames (300) without it and with it, interleaved (A B A B ...) for PAIRS
# pairs (9), printing the median wall time of each (the whole run: start-up,
# frames, the screenshot written at the end, exit), the median CPU time of
# the runs (user and system, all threads: what other load on the machine
# stretches least), the median of the runs' own median frame times
# (VELMORA_TIMING), and the ratios with/without.
# With --rows, prints the two ratios as rows of scripts/bench.sh's table.
# Needs boxshot built in BUILD_DIR (build):
#   cmake --build build --target boxshot program_textures
#   bench/screenshot_cost.sh [--rows]   PAIRS=9 FRAMES=300 BUILD_DIR=build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
pairs=${PAIRS:-9}
frames=${FRAMES:-300}
[ "$pairs" -ge 7 ] || { echo "screenshot_cost: PAIRS must be 7 or more" >&2; exit 2; }
case $build in /*) programs=$build/programs ;; *) programs=$root/$build/programs ;; esac
[ -x "$programs/boxshot" ] || { echo "screenshot_cost: no $programs/boxshot; build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/bench/interleaved_runs.sh"

run() {  # label screenshot-path-or-empty
  timed_run "$1" "$programs" env VELMORA_PLATFORM=headless VELMORA_FRAMES="$frames" \
    VELMORA_SCREENSHOT="$2" ./boxshot
  if [ -n "$2" ] && [ ! -s "$2" ]; then echo "screenshot_cost: no screenshot written" >&2; exit 1; fi
}

run without ""  # warm the caches once, not counted
forget_runs
for _ in $(seq "$pairs"); do
  run without ""
  run with "$work/shot.png"
done

without_wall=$(median <"$work/without.wall") with_wall=$(median <"$work/with.wall")
without_frame=$(median <"$work/without.frame") with_frame=$(median <"$work/with.frame")
without_cpu=$(median <"$work/without.cpu") with_cpu=$(median <"$work/with.cpu")
if [ "${1:-}" = --rows ]; then
  printf '| VELMORA_SCREENSHOT: boxshot, %s headless frames, with vs without (run ms) | %.1f | %.1f | %s | ≤ 1.03 |\n' \
    "$frames" "$with_wall" "$without_wall" \
    "$(awk -v a="$with_wall" -v b="$without_wall" 'BEGIN { printf "%.2f", a / b }')"
  printf '| VELMORA_SCREENSHOT: boxshot, %s headless frames, with vs without (run CPU ms) | %.1f | %.1f | %s | ≤ 1.03 |\n' \
    "$frames" "$with_cpu" "$without_cpu" \
    "$(awk -v a="$with_cpu" -v b="$without_cpu" 'BEGIN { printf "%.2f", a / b }')"
  printf '| VELMORA_SCREENSHOT: boxshot, median frame with vs without (ms) | %.2f | %.2f | %s | ≤ 1.03 |\n' \
    "$with_frame" "$without_frame" \
    "$(awk -v a="$with_frame" -v b="$without_frame" 'BEGIN { printf "%.2f", a / b }')"
  exit 0
fi
printf 'boxshot, %s headless frames, %s interleaved pairs (medians)\n' "$frames" "$pairs"
printf '%-22s %12s %12s %8s\n' "" without with ratio
printf '%-22s %12s %12s %8s\n' "run wall ms" "$without_wall" "$with_wall" \
  "$(awk -v a="$with_wall" -v b="$without_wall" 'BEGIN { printf "%.3f", a / b }')"
printf '%-22s %12s %12s %8s\n' "run CPU ms" "$without_cpu" "$with_cpu" \
  "$(awk -v a="$with_cpu" -v b="$without_cpu" 'BEGIN { printf "%.3f", a / b }')"
printf '%-22s %12s %12s %8s\n' "median frame ms" "$without_frame" "$with_frame" \
  "$(awk -v a="$with_frame" -v b="$without_frame" 'BEGIN { printf "%.3f", a / b }')"
