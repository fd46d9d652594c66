#!/usr/bin/env bash
# What the visual tests' machinery costs a program, each beside its peer:
#   - frame checks: boxshot, FRAMES (300) headless frames driven by a script
#     with `expect` checks of 3 frames, against the same script without them
#     (the references are written once, by VELMORA_UPDATE_REFERENCES=1);
#   - recording: boxshot on an Xvfb of its own (1024x768x24, swap interval
#     off) for FRAMES frames with VELMORA_RECORD, against the same runs with
#     VELMORA_CLOCK=frames alone (recording runs the frame clock too); then
#     the recorder's own work per frame (Google Benchmark, BM_RecordFrame) as
#     a share of the recorded runs' median frame;
#   - an `expect` of a 794x578 frame (read the reference PNG, compare) against
#     writing the frame as PNG (BM_ExpectCheck, BM_WriteFramePng).
# Program runs are interleaved pairs (peer, subject ...), PAIRS (9) of them
# after one warm-up; micro-benchmarks take PAIRS repetitions, interleaved.
# Runs are timed whole (wall and CPU) and by their frames (the mean frame,
# from the first present to the last, and the median frame). Each row gives
# the medians, the ratio of the medians, and the min, median
# and max of the pairs' own ratios. With --rows, prints only the rows, for
# scripts/bench.sh's table. Needs these built in BUILD_DIR (build):
#   cmake --build build --target boxshot program_textures velmora_bench
#   bench/visual_cost.sh [--rows]   PAIRS=9 FRAMES=300 BUILD_DIR=build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
pairs=${PAIRS:-9}
frames=${FRAMES:-300}
[ "$pairs" -ge 7 ] || { echo "visual_cost: PAIRS must be 7 or more" >&2; exit 2; }
[ "$frames" -ge 8 ] || { echo "visual_cost: FRAMES must be 8 or more" >&2; exit 2; }
case $build in /*) ;; *) build=$root/$build ;; esac
programs=$build/programs
bench=$build/bench/velmora_bench
[ -x "$programs/boxshot" ] || { echo "visual_cost: no $programs/boxshot; build it first" >&2; exit 2; }
[ -x "$bench" ] || { echo "visual_cost: no $bench; build velmora_bench first" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

. "$root/bench/interleaved_runs.sh"
mean_frames=1

rows=()
row() {  # goal ours floor ratio limit
  rows+=("$(printf '| %s | %s | %s | %s | %s |' "$@")")
}
# A row of one measure of two labels' runs: medians, their ratio, the pairs' ratios.
run_row() {  # goal subject peer measure limit
  local spread
  read -r -a spread <<<"$(pair_ratios "$2" "$3" "$4")"
  row "$1 ($pairs pairs; pair ratios min ${spread[0]}, median ${spread[1]}, max ${spread[2]})" \
      "$(run_median "$2" "$4")" "$(run_median "$3" "$4")" \
      "$(ratio_of "$(run_median "$2" "$4")" "$(run_median "$3" "$4")")" "$5"
}

# --- Frame checks ------------------------------------------------------------------
# Input through the run (keys held for a while, the mouse moved), and checks of
# three frames spread over it.
{
  echo "1 mouse move 509 365"
  echo "$((frames / 8)) key down W"
  echo "$((frames / 4)) key up W"
  echo "$((frames / 3)) key down A"
  echo "$((frames / 2)) key up A"
} >"$work/unchecked.script"
{
  cat "$work/unchecked.script"
  echo "$((frames / 4)) expect check-1.png"
  echo "$((frames / 2)) expect check-2.png"
  echo "$((frames * 3 / 4)) expect check-3.png"
} | sort -n -s -k1,1 >"$work/checked.script"

boxshot_scripted() {  # label script [VAR=value...]
  local label=$1 script=$2
  shift 2
  timed_run "$label" "$programs" env VELMORA_PLATFORM=headless VELMORA_FRAMES="$frames" \
    VELMORA_SCRIPT="$script" "$@" ./boxshot
}
# The warm-up writes the references; every later checked run must pass them.
boxshot_scripted unchecked "$work/unchecked.script"
boxshot_scripted checked "$work/checked.script" VELMORA_UPDATE_REFERENCES=1
for n in 1 2 3; do
  [ -s "$work/check-$n.png" ] || { echo "visual_cost: reference check-$n.png not written" >&2; exit 1; }
done
forget_runs
checked_frames="$((frames / 4)) $((frames / 2)) $((frames * 3 / 4))"
for _ in $(seq "$pairs"); do
  boxshot_scripted unchecked "$work/unchecked.script"
  boxshot_scripted checked "$work/checked.script"
  # What the checked frames took beyond the run's median frame, per check.
  awk -v checked="$checked_frames" -v median="$(tail -n 1 "$work/checked.frame")" '
    BEGIN { n = split(checked, f, " "); for (i = 1; i <= n; ++i) want[f[i]] = 1 }
    ($1 in want) { sum += $3 - median } END { printf "%.4f\n", sum / n }' "$work/trace" \
    >>"$work/check_excess"
done
goal="3 expect checks: boxshot, $frames headless frames, with vs without"
run_row "$goal (run ms)" checked unchecked wall "≤ 1.03"
run_row "$goal (run CPU ms)" checked unchecked cpu "≤ 1.03"
run_row "$goal (mean frame ms)" checked unchecked mean "≤ 1.03"
run_row "$goal (median frame ms)" checked unchecked frame "≤ 1.03"
excess=$(median <"$work/check_excess")
row "a checked frame's time beyond the median frame, per check, and 3 of them as a share of the unchecked runs' $frames frames (ms; min $(sort -g "$work/check_excess" | head -n 1), max $(sort -g "$work/check_excess" | tail -n 1) of $pairs runs)" \
    "$excess" "$(run_median unchecked mean)" \
    "$(awk -v e="$excess" -v m="$(run_median unchecked mean)" -v n="$frames" 'BEGIN { printf "%.4f", 3 * e / (n * m) }')" "≤ 0.03"

# --- Recording ---------------------------------------------------------------------
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "visual_cost: Xvfb did not start" >&2; exit 1; }
  display=":$(head -n 1 "$work/display")"
  boxshot_x11() {  # label VAR=value
    timed_run "$1" "$programs" env VELMORA_PLATFORM=x11 DISPLAY="$display" \
      VELMORA_SWAP_INTERVAL=0 VELMORA_FRAMES="$frames" "$2" ./boxshot
  }
  boxshot_x11 clock VELMORA_CLOCK=frames
  boxshot_x11 record VELMORA_RECORD="$work/recorded.script"
  forget_runs
  for _ in $(seq "$pairs"); do
    boxshot_x11 clock VELMORA_CLOCK=frames
    rm -f "$work/recorded.script"
    boxshot_x11 record VELMORA_RECORD="$work/recorded.script"
    grep -q '^# recorded from boxshot' "$work/recorded.script" ||
      { echo "visual_cost: the recording has no header" >&2; exit 1; }
  done
  goal="VELMORA_RECORD: boxshot, $frames frames on Xvfb, vs VELMORA_CLOCK=frames"
  run_row "$goal (run ms)" record clock wall "≤ 1.01"
  run_row "$goal (run CPU ms)" record clock cpu "≤ 1.01"
  run_row "$goal (mean frame ms)" record clock mean "≤ 1.01"
  run_row "$goal (median frame ms)" record clock frame "≤ 1.01"
  recorded_frame_ms=$(run_median record frame)
else
  echo "visual_cost: Xvfb is not installed: no recording rows" >&2
  recorded_frame_ms=$(run_median unchecked frame)
fi

# --- Micro-benchmarks --------------------------------------------------------------------
# Each repetition's real time per iteration, in the unit the benchmark reports.
micro() {  # filter csv
  VELMORA_PLATFORM=headless "$bench" --benchmark_filter="$1" --benchmark_repetitions="$pairs" \
    --benchmark_enable_random_interleaving=true --benchmark_format=csv 2>/dev/null >"$2"
  awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "error_occurred") c = i; next }
    c && $c == "true" { print; bad = 1 } END { exit bad }' "$2" >&2 ||
    { echo "visual_cost: a benchmark failed (above)" >&2; exit 1; }
}
# The repetitions of one benchmark, in the order they ran, one per line.
repetitions() { awk -F, -v n="\"$1\"" '$1 == n { print $3 }' "$2"; }  # name csv

# The recorder, alone in its process (it opens VELMORA_RECORD at its first use).
micro '^BM_RecordFrame$' "$work/record.csv"
repetitions BM_RecordFrame "$work/record.csv" >"$work/record_ns"
[ -s "$work/record_ns" ] || { echo "visual_cost: BM_RecordFrame gave no time" >&2; exit 1; }
record_ns=$(median <"$work/record_ns")
row "recorder's own work per frame vs the recorded runs' median frame (ns; min $(sort -g "$work/record_ns" | head -n 1), max $(sort -g "$work/record_ns" | tail -n 1) of $pairs repetitions)" \
    "$record_ns" "$(awk -v f="$recorded_frame_ms" 'BEGIN { printf "%.0f", f * 1e6 }')" \
    "$(awk -v r="$record_ns" -v f="$recorded_frame_ms" 'BEGIN { printf "%.5f", r / (f * 1e6) }')" "≤ 0.01"

micro 'BM_ExpectCheck|BM_WriteFramePng' "$work/expect.csv"
repetitions BM_WriteFramePng "$work/expect.csv" >"$work/write_ms"
for variant in 0 1; do
  name="BM_ExpectCheck/rounded:$variant"
  repetitions "$name" "$work/expect.csv" >"$work/check_ms"
  [ -s "$work/check_ms" ] || { echo "visual_cost: $name gave no time" >&2; exit 1; }
  paste "$work/check_ms" "$work/write_ms" | awk '{ print $1 / $2 }' >"$work/check.ratio"
  spread="min $(sort -g "$work/check.ratio" | head -n 1 | xargs printf '%.3f'), median $(median <"$work/check.ratio"), max $(sort -g "$work/check.ratio" | tail -n 1 | xargs printf '%.3f')"
  what=$([ "$variant" = 0 ] && echo "the same pixels" || echo "every channel 1 off")
  row "expect of a 794x578 frame ($what) vs VlmrWritePng of it (ms; $pairs repetitions, ratios $spread)" \
      "$(median <"$work/check_ms")" "$(median <"$work/write_ms")" \
      "$(ratio_of "$(median <"$work/check_ms")" "$(median <"$work/write_ms")")" "≤ 1.0"
done

if [ "${1:-}" != --rows ]; then
  printf 'boxshot and the driver, %s pairs, medians (the machine'"'"'s other load shows in the spread)\n' "$pairs"
  echo "| goal | ours | peer | ratio | limit |"
  echo "|---|---|---|---|---|"
fi
printf '%s\n' "${rows[@]}"
