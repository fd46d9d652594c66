#!/usr/bin/env bash
# The Windows build held against Wine: cross-compiles the library, the
# programs, the example and the test executables with MinGW-w64, then runs the
# tests and each program (driven by a script) under Wine on an Xvfb of its own,
# in a Wine prefix made once for the run, and last makes a visual test of
# boxshot end to end in that session (scripts/ci/record_roundtrip.sh).
#   scripts/ci/windows.sh            build into build-win/ and run everything
#   VLMR_WIN_BUILD=dir scripts/ci/windows.sh   another build folder
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${VLMR_WIN_BUILD:-$root/build-win}

scripts/setup.sh g++-mingw-w64-x86-64 wine64 xvfb xdotool libstb-dev googletest cmake make python3

# shellcheck source=scripts/ci/wine_session.sh
source "$root/scripts/ci/wine_session.sh"
wine_session_start
work=$wine_work

# The build is the README's own commands, read from its Windows section and
# run as they stand (only the folder follows VLMR_WIN_BUILD), so a line there
# that stops working stops CI too.
mapfile -t commands < <(awk '/^## /{ section = ($0 == "## Windows") } section && /^cmake /' README.md)
[ ${#commands[@]} -ge 2 ] || { echo "windows: no cmake lines in the README's Windows section" >&2; exit 1; }
for command in "${commands[@]}"; do
  command=${command//build-win/$build}
  echo "windows: $command" >&2
  bash -euo pipefail -c "$command"
done

# The Windows test executables under Wine (ctest runs them through the
# toolchain's emulator).
ctest --test-dir "$build" --output-on-failure -j2

wine_run_programs "$build/programs" "$build/examples"

wine_check_buttons "$work/buttons_example.png"

# boxshot recorded under Wine with xdotool input, replayed to identical
# frames, and caught drawing a box elsewhere (this session, this build).
VLMR_WINE_SESSION=reuse scripts/ci/record_roundtrip.sh wine "$build"
echo "windows: all passed" >&2
