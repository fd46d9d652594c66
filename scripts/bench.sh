#!/usr/bin/env bash
# Builds the library for speed (RelWithDebInfo, in build-bench/) and measures
# it beside its floors, in one interleaved run per pair, printing one markdown
# table of ratios:
#   - INITTEXT flat and at depth 0.2 beside FTGL's polygon and extruded fonts
#     (the same face and characters; Google Benchmark, medians);
#   - start to first frame: from the fork of each program to the moment its
#     first SwapBuffers has returned (it writes a line to the runner's pipe,
#     VELMORA_FIRST_FRAME_FD), beside a bare EGL program headless and a bare
#     GLX program on X11 (bench/bare/) that mark their first presented frame
#     the same way; the CPU time the presenting thread had used by then (the
#     start-up's critical path, which other load on the machine stretches far
#     less than the wall clock); the same runs' start to exit too;
#     interleaved, medians;
#   - peak resident memory over FRAMES frames (2000) of each program beside
#     the bare program showing as many frames;
#   - the loaders' rows from bench/loader_ratios.sh, when it is there;
#   - what VELMORA_SCREENSHOT costs boxshot over 300 headless frames
#     (bench/screenshot_cost.sh: interleaved, medians);
#   - what frame checks and recording cost boxshot, and an `expect` beside
#     writing the frame as PNG (bench/visual_cost.sh: interleaved, medians);
# then, for each platform, a table of the start-up phases of the same runs
# (VELMORA_TIMING): before main, opening the window, the GL set-up, building
# the lists, drawing and presenting the first frame; medians.
# X11 runs use an Xvfb of their own (1024x768x24, -noreset) with the swap
# interval off. Installs libftgl-dev and libstb-dev when missing.
#   scripts/bench.sh [startup]  RUNS=11 FRAMES=2000 BUILD_DIR=build-bench
# With "startup", only the start-up rows are measured.
set -euo pipefail
only_startup=$([ "${1:-}" = startup ] && echo 1 || echo "")
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build-bench}
runs=${RUNS:-11}
frames=${FRAMES:-2000}
programs=(mirrorwell boxshot spherezone)

missing=()
for package in libftgl-dev libstb-dev; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=$([ "$(id -u)" = 0 ] && echo "" || echo sudo)
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(bare_egl bare_glx run_measure "${programs[@]}" program_textures)
[ -n "$only_startup" ] || targets+=(velmora_bench)
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

measure="$root/$build/bench/run_measure"
bare_egl="$root/$build/bench/bare_egl"
bare_glx="$root/$build/bench/bare_glx"
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() {  # goal ours floor ratio limit
  printf '| %s | %s | %s | %s | %s |\n' "$@" >>"$work/table"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# --- INITTEXT beside FTGL ------------------------------------------------------
if [ -z "$only_startup" ]; then
VELMORA_PLATFORM=headless "$root/$build/bench/velmora_bench" \
  --benchmark_filter='BM_InitText|BM_Ftgl' --benchmark_repetitions="$runs" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/text.csv"
text_ms() { awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.1f", $3 }' "$work/text.csv"; }
text_primitives() {
  awk -F, -v n="\"$1_median\"" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "primitives" || $i == "\"primitives\"") c = i }
    $1 == n { print $c }' "$work/text.csv"
}
for pair in "BM_InitText/depth_tenths:0 BM_FtglPolygonFont flat" \
            "BM_InitText/depth_tenths:2 BM_FtglExtrudeFont depth 0.2"; do
  set -- $pair
  ours=$(text_ms "$1") floor=$(text_ms "$2")
  row "INITTEXT ${*:3} vs FTGL (ms; primitives $(text_primitives "$1") vs $(text_primitives "$2"))" \
      "$ours" "$floor" "$(ratio "$ours" "$floor")" "≤ 1.0"
done
fi

# --- Start to first frame --------------------------------------------------------
# One run of a program: "<first frame ms> <exit ms> <peak kB> <first frame thread CPU ms>";
# its start-up phases go to the file $timing (VELMORA_TIMING) when that is set.
timing=
run_program() {  # platform program frames
  (cd "$root/$build/programs" &&
   env VELMORA_PLATFORM="$1" VELMORA_FRAMES="$3" VELMORA_SWAP_INTERVAL=0 \
     ${timing:+VELMORA_TIMING="$timing"} DISPLAY="${display:-}" "$measure" "./$2")
}
run_bare() {  # platform frames
  if [ "$1" = headless ]; then
    env ${timing:+VELMORA_TIMING="$timing"} "$measure" "$bare_egl" "$2"
  else
    env ${timing:+VELMORA_TIMING="$timing"} DISPLAY="$display" "$measure" "$bare_glx" "$2"
  fi
}

# Passes the runner's line on and adds the run's phases to the file $1, from
# its timing report: the time before main (the runner's start to first frame
# less the program's own), then each phase; "-" for one the program has not.
phases=(window gl_setup create_list first_draw first_present)
phase_line() {  # phases-file
  local line
  read -r line
  printf '%s\n' "$line"
  awk -v runner="${line%% *}" -v names="${phases[*]}" '
    { v[$1] = $2 }
    END {
      printf "%.3f", runner - v["first_frame_ms"]
      n = split(names, k, " ")
      for (i = 1; i <= n; ++i) printf " %s", ((k[i] "_ms") in v) ? v[k[i] "_ms"] : "-"
      print ""
    }' "$timing" >>"$1"
  rm -f "$timing"
}

# A table of the start-up phases on a platform, medians over the runs.
phase_table() {  # platform floor-name
  local platform=$1 floor_name=$2 names=(before_main "${phases[@]}") i column values
  {
    printf '\nStart-up phases, %s (ms, medians of %s runs):\n\n' "$platform" "$runs"
    printf '| phase | %s |' "$floor_name"
    printf ' %s |' "${programs[@]}"
    printf '\n|---|---|'
    printf -- '---|%.0s' "${programs[@]}"
    printf '\n'
    for i in "${!names[@]}"; do
      printf '| %s |' "${names[$i]}"
      for column in bare "${programs[@]}"; do
        values=$(awk -v c=$((i + 1)) '$c != "-" { print $c }' "$work/$platform.$column.phases")
        if [ -n "$values" ]; then printf ' %s |' "$(median <<<"$values")"; else printf ' – |'; fi
      done
      printf '\n'
    done
  } >>"$work/phases"
}

startup_rows() {  # platform floor-name limit
  local platform=$1 floor_name=$2 limit=$3 timing="$work/timing"
  # A run that never marked a frame ("-") stops the table rather than skew it.
  check() { awk '$1 == "-" { print "no first frame was marked" > "/dev/stderr"; exit 1 } { print }'; }
  for _ in $(seq "$runs"); do
    run_bare "$platform" 1 | check | phase_line "$work/$platform.bare.phases" >>"$work/$platform.bare"
    for p in "${programs[@]}"; do
      run_program "$platform" "$p" 1 | check | phase_line "$work/$platform.$p.phases" >>"$work/$platform.$p"
    done
  done
  phase_table "$platform" "$floor_name"
  local floor floor_exit ours ours_exit
  floor=$(awk '{ print $1 }' "$work/$platform.bare" | median)
  floor_exit=$(awk '{ print $2 }' "$work/$platform.bare" | median)
  for p in "${programs[@]}"; do
    ours=$(awk '{ print $1 }' "$work/$platform.$p" | median)
    row "start to first frame, $platform: $p vs $floor_name (ms)" "$ours" "$floor" \
        "$(ratio "$ours" "$floor")" "$limit"
  done
  local floor_cpu ours_cpu
  floor_cpu=$(awk '{ print $4 }' "$work/$platform.bare" | median)
  for p in "${programs[@]}"; do
    ours_cpu=$(awk '{ print $4 }' "$work/$platform.$p" | median)
    row "main-thread CPU to first frame, $platform: $p vs $floor_name (ms)" "$ours_cpu" \
        "$floor_cpu" "$(ratio "$ours_cpu" "$floor_cpu")" "–"
  done
  for p in "${programs[@]}"; do
    ours_exit=$(awk '{ print $2 }' "$work/$platform.$p" | median)
    row "one-frame run, start to exit, $platform: $p vs $floor_name (ms)" "$ours_exit" \
        "$floor_exit" "$(ratio "$ours_exit" "$floor_exit")" "–"
  done
}

memory_rows() {  # platform floor-name
  local platform=$1 floor_name=$2 floor ours
  floor=$(run_bare "$platform" "$frames" | awk '{ printf "%.0f", $3 / 1024 }')
  for p in "${programs[@]}"; do
    ours=$(run_program "$platform" "$p" "$frames" | awk '{ printf "%.0f", $3 / 1024 }')
    row "peak memory over $frames frames, $platform: $p vs $floor_name (MB)" "$ours" "$floor" \
        "+$((ours - floor)) MB" "≤ +48 MB"
  done
}

startup_rows headless "bare EGL" "≤ 1.1"
[ -n "$only_startup" ] || memory_rows headless "bare EGL"

# --- X11, on an Xvfb of our own --------------------------------------------------
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then
    display=":$(head -n 1 "$work/display")"
    startup_rows x11 "bare GLX" "≤ 1.2"
    [ -n "$only_startup" ] || memory_rows x11 "bare GLX"
  else
    echo "Xvfb did not start: no X11 rows" >&2
  fi
else
  echo "Xvfb is not installed: no X11 rows" >&2
fi

# --- The loaders' rows -------------------------------------------------------------
if [ -z "$only_startup" ] && [ -f bench/loader_ratios.sh ]; then
  bash bench/loader_ratios.sh "$build" >>"$work/table"
fi

# --- What a screenshot costs a run --------------------------------------------------
if [ -z "$only_startup" ]; then
  # At least the 7 pairs the script asks for, over its own 300 frames.
  BUILD_DIR="$build" PAIRS=$((runs > 7 ? runs : 7)) FRAMES=300 \
    bash bench/screenshot_cost.sh --rows >>"$work/table"
  BUILD_DIR="$build" PAIRS=$((runs > 7 ? runs : 7)) FRAMES=300 \
    bash bench/visual_cost.sh --rows >>"$work/table"
fi

echo "| goal | ours | floor | ratio | limit |"
echo "|---|---|---|---|---|"
cat "$work/table"
cat "$work/phases"
