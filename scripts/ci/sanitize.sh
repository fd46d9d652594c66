#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-asan/ and runs
# the whole test suite there, leak checking on. Known leaks inside Mesa and
# fontconfig are suppressed (tests/sanitizers/lsan.supp says why, each one);
# anything else, ours above all, fails the run.
# Pass CTest options through, e.g. scripts/ci/sanitize.sh -L platform.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
scripts/setup.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
  -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j2
# Children (the programs the end-to-end tests start) inherit these.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Left out: the two tests that measure frame rates against the wall clock
# (headless unpaced speed, X11 pacing). Instrumented code draws several times
# slower, so their figures say nothing about pacing here; the normal build
# runs them. Their programs' leaks and errors are still checked by the other
# end-to-end tests, which start the same programs.
run_tests() {
  ctest --test-dir build-asan --output-on-failure -j2 --timeout 600 \
    -E '^(programs\.HeadlessPacing|x11\.SwapPacingTest)\.' "$@"
}
# LeakSanitizer's own tracer now and then crashes while it stops a process's
# threads at exit ("Tracer caught signal 11", "LeakSanitizer has encountered a
# fatal error"): a crash of the checker, not a finding about the code. When
# the failures include such a crash, the failed tests run once more and must
# pass then; a leak, an error or a failed check fails again and stands.
if ! run_tests "$@"; then
  grep -q "LeakSanitizer has encountered a fatal error" \
    build-asan/Testing/Temporary/LastTest.log || exit 1
  echo "sanitize: LeakSanitizer's tracer crashed; the failed tests run once more" >&2
  ctest --test-dir build-asan --output-on-failure --timeout 600 --rerun-failed
fi
