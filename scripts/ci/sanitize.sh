#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-asan/ and runs
# the whole test suite there, leak checking on. Known leaks inside Mesa and
# fontconfig are suppressed (tests/sanitizers/lsan.supp says why, each one);
# anything else, ours above all, fails the run. Every executable of this build
# carries the runtime options it needs (tests/sanitizers/runtime_options.cpp).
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
# end-to-end tests, which start the same programs. Also left out: the replay
# of every visual test on the Wayland backend, whose programs are the ones the
# visual tests here already run instrumented; the Wayland input tests stay.
ctest --test-dir build-asan --output-on-failure -j2 --timeout 600 \
  -E '^((programs\.HeadlessPacing|x11\.SwapPacingTest)\.|wayland\.visual$)' "$@"
