#!/usr/bin/env bash
# The Windows build held against Wine: cross-compiles the library, the
# programs, the example and the test executables with MinGW-w64, then runs the
# tests and each program (driven by a script) under Wine on an Xvfb of its own,
# in a Wine prefix made once for the run.
#   scripts/ci/windows.sh            build into build-win/ and run everything
#   VLMR_WIN_BUILD=dir scripts/ci/windows.sh   another build folder
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${VLMR_WIN_BUILD:-$root/build-win}

scripts/setup.sh g++-mingw-w64-x86-64 wine64 xvfb libstb-dev googletest cmake make python3

# shellcheck source=scripts/ci/wine_session.sh
source "$root/scripts/ci/wine_session.sh"
wine_session_start
work=$wine_work

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2

# The Windows test executables under Wine (ctest runs them through the
# toolchain's emulator).
ctest --test-dir "$build" --output-on-failure -j2

wine_run_programs "$build/programs" "$build/examples"

wine_check_buttons "$work/buttons_example.png"
echo "windows: all passed" >&2
