#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) into
# build-fuzz/, replays every kept regression input, then runs each target from
# its seeds for FUZZ_SECONDS (default 30). Seeds: fuzz/seeds/, and the BMP
# corpus in ../shared/bmpsuite when it is there. Every input runs under a
# memory limit: one allocation of more than FUZZ_MALLOC_MB (default 1024) or
# a process above 2 GiB is a finding, so a file whose header makes a reader
# allocate gigabytes fails the run. The script target gets a dictionary of
# the script's words (fuzz/script.dict) and inputs longer than its line limit.
#   scripts/ci/fuzz.sh                     build, replay, 30 s per target
#   FUZZ_SECONDS=600 scripts/ci/fuzz.sh    longer runs
#   FUZZ_TARGETS="script bmp_decode" ...   only some targets
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

scripts/setup.sh clang-14 libclang-rt-14-dev libstb-dev zlib1g-dev

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_BUILD_PROGRAMS=OFF >/dev/null
targets=${FUZZ_TARGETS:-"bmp_decode load_image bmp_depth texture_load load_bmp_from_file bitmap_to_region script reference_png"}
build_targets=()
for t in $targets; do build_targets+=("${t}_fuzz"); done
cmake --build build-fuzz -j2 --target "${build_targets[@]}"

export VELMORA_PLATFORM=headless
# intercept_tls_get_addr=0: see tests/sanitizers/runtime_options.cpp (a crash
# of LeakSanitizer's tracer at exit when a dynamic TLS block lands on an
# unlucky address).
export ASAN_OPTIONS=${ASAN_OPTIONS:-"detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-"print_stacktrace=1:halt_on_error=1"}
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
seconds=${FUZZ_SECONDS:-30}
work=${FUZZ_WORK:-$root/build-fuzz/corpus}
limits=(-rss_limit_mb=2048 -malloc_limit_mb="${FUZZ_MALLOC_MB:-1024}")
status=0
for t in $targets; do
  bin=build-fuzz/fuzz/${t}_fuzz
  kind=bmp
  [ "$t" = script ] && kind=script
  [ "$t" = reference_png ] && kind=png
  seeds=("$root/fuzz/seeds/$kind")
  options=()
  # Past the reader's longest line (4096 characters), with its words.
  [ "$t" = script ] && options=(-dict="$root/fuzz/script.dict" -max_len=8192)
  if [ "$kind" = bmp ]; then
    for d in g q b; do
      [ -d "$root/../shared/bmpsuite/$d" ] && seeds+=("$root/../shared/bmpsuite/$d")
    done
  fi
  mkdir -p "$work/$t" "$root/build-fuzz/crashes/$t"
  # Every input a finding left behind must now pass.
  regressions=("$root"/fuzz/regressions/"$kind"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $t: replaying ${#regressions[@]} regression inputs"
    "$bin" "${limits[@]}" "${regressions[@]}" >"build-fuzz/$t.replay.log" 2>&1 ||
      { echo "FAILED: $t on a regression input"; tail -30 "build-fuzz/$t.replay.log"; status=1; }
  fi
  echo "== $t: fuzzing for $seconds s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 "${limits[@]}" "${options[@]}" -print_final_stats=1 \
      -artifact_prefix="$root/build-fuzz/crashes/$t/" "$work/$t" "${seeds[@]}" \
      >"build-fuzz/$t.log" 2>&1; then
    echo "FAILED: $t (input kept under build-fuzz/crashes/$t/)"
    tail -40 "build-fuzz/$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|cov: " "build-fuzz/$t.log" | tail -2 || true
done
exit $status
