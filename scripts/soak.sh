#!/usr/bin/env bash
# Soak: runs each demonstration program headless for FRAMES frames (default
# 100000) with the GL error check on, samples its resident memory every 1000
# frames and reports, per program, the memory after warm-up and at the end.
# A program fails when it exits with anything but 0 (a GL error exits with 3),
# or when its memory after warm-up grows by more than MAX_GROWTH_KB (default
# 8192). Needs a build in build/ (scripts/build.sh).
#   scripts/soak.sh                       all three programs, 100000 frames
#   FRAMES=20000 scripts/soak.sh boxshot  one program, shorter
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
frames=${FRAMES:-100000}
max_growth=${MAX_GROWTH_KB:-8192}
warmup=${WARMUP_FRAMES:-$((frames / 10))}
out=${SOAK_DIR:-$root/build/soak}
mkdir -p "$out"
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=(mirrorwell boxshot spherezone)

status=0
printf '%-11s %8s %9s %12s %12s %12s %10s %s\n' program frames seconds "rss@warm kB" \
  "rss max kB" "rss end kB" "growth kB" result
for p in "${programs[@]}"; do
  log="$out/$p.rss"
  start=$(date +%s.%N)
  (cd build/programs && VELMORA_PLATFORM=headless VELMORA_FRAMES="$frames" VELMORA_GL_CHECK=1 \
     VELMORA_MEMORY_LOG="$log" "./$p" >"$out/$p.out" 2>&1)
  code=$?
  end=$(date +%s.%N)
  read -r warm top last <<<"$(awk -v w="$warmup" '
      $1 >= w { if (!seen) { first = $2; seen = 1 } if ($2 > max) max = $2; last = $2 }
      END { print (seen ? first : -1), (seen ? max : -1), (seen ? last : -1) }' "$log")"
  growth=$((top - warm))
  result=ok
  if [ "$code" -ne 0 ]; then
    result="exit $code: $(tail -1 "$out/$p.out")"
    status=1
  elif [ "$warm" -lt 0 ] || [ "$growth" -gt "$max_growth" ]; then
    result="memory grows"
    status=1
  fi
  printf '%-11s %8s %9.1f %12s %12s %12s %10s %s\n' "$p" "$frames" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$warm" "$top" "$last" "$growth" "$result"
done
echo "samples (frame, resident kB) in $out/<program>.rss"
exit $status
