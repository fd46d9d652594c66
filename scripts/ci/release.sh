#!/usr/bin/env bash
# CI: a Release build of everything (library, programs, examples, tests,
# benchmarks) with warnings as errors, in its own build folder, then the
# quick test layers. The main CI build is RelWithDebInfo; the consumers' step
# builds the library in Debug. Each room compiles as one unit here
# (VELMORA_UNITY_ROOMS), so two files of a room that keep the same name to
# themselves fail this build, whatever batches the developer build makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/setup.sh"
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_WARNINGS_AS_ERRORS=ON \
  -DVELMORA_UNITY_ROOMS=ON >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 -L "unit|gl|pixels|platform"
