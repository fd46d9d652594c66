# Shared by the cost scripts (sourced, not run): timing whole program runs two
# ways in interleaved pairs (peer, subject, peer, subject ...) and summing them
# up as medians and as the spread of the pairs' own ratios.
#
# A caller sets $work (a scratch folder of its own) and calls
#   timed_run LABEL DIR COMMAND...
# once per run: COMMAND runs in DIR (stdout and stderr dropped), and the run's
# wall milliseconds, CPU milliseconds (user and system, all threads) and median
# frame milliseconds (VELMORA_TIMING) are appended to $work/LABEL.wall, .cpu
# and .frame. With mean_frames=1 the run also writes VELMORA_TRACE, and its
# mean frame milliseconds (from the first frame's present to the last one's,
# over the frames between: every frame's own cost, checks included, without
# the start-up and the exit) go to $work/LABEL.mean. A run that fails ends the
# caller, naming the label and the code.

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

timed_run() {  # label dir command...
  local label=$1 dir=$2 start end code=0
  shift 2
  rm -f "$work/timing" "$work/trace"
  start=$(now_ns)
  (cd "$dir" && env VELMORA_TIMING="$work/timing" ${mean_frames:+VELMORA_TRACE="$work/trace"} \
     /usr/bin/time -f "%U %S" -o "$work/cpu" "$@" >/dev/null 2>"$work/$label.stderr") || code=$?
  end=$(now_ns)
  if [ "$code" != 0 ]; then
    echo "$label: the run ended with code $code:" >&2
    tail -n 5 "$work/$label.stderr" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) / 1e6 }' >>"$work/$label.wall"
  awk 'END { printf "%.3f\n", ($1 + $2) * 1000 }' "$work/cpu" >>"$work/$label.cpu"
  awk '$1 == "median_frame_ms" { print $2 }' "$work/timing" >>"$work/$label.frame"
  if [ -n "${mean_frames:-}" ]; then
    awk 'NR == 1 { first = $2; n = $1 } { last = $2; m = $1 }
      END { if (m > n) printf "%.4f\n", (last - first) / (m - n); else exit 1 }' "$work/trace" \
      >>"$work/$label.mean" || { echo "$label: no frames traced" >&2; exit 1; }
  fi
}

# Forgets the runs made so far (a warm-up).
forget_runs() { rm -f "$work"/*.wall "$work"/*.cpu "$work"/*.frame "$work"/*.mean; }

# The median of one measure (wall, cpu, frame) of a label's runs.
run_median() { median <"$work/$1.$2"; }  # label measure

# "min median max" of the pairs' ratios subject/peer of one measure.
pair_ratios() {  # subject peer measure
  paste "$work/$1.$3" "$work/$2.$3" | awk '{ printf "%.4f\n", $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}
