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

wine=$(command -v wine || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for the whole run; it picks a free display number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# The prefix, once. Without a window manager Wine's managed windows make
# DestroyWindow wait two seconds for an answer: make them unmanaged.
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -w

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

# Each program, driven by a script, must end with exit code 0 and leave a
# screenshot that shows a scene (many colours, not an empty frame).
run_program() {
  local dir=$1 exe=$2 script=$3
  local shot=$work/$exe.png
  printf '%b' "$script" >"$work/$exe.script"
  echo "windows: running $exe under Wine" >&2
  (cd "$build/$dir" && VELMORA_MESSAGE_BOX=stderr VELMORA_SCRIPT="$work/$exe.script" \
     VELMORA_SCREENSHOT="$shot" timeout 120 "$wine" "$exe.exe")
  [ -s "$shot" ] || { echo "windows: $exe wrote no screenshot" >&2; return 1; }
  local colours
  colours=$(python3 "$root/scripts/ci/png_colours.py" "$shot")
  echo "windows: $exe screenshot has $colours colours" >&2
  [ "$colours" -ge 16 ] || { echo "windows: $exe screenshot shows no scene" >&2; return 1; }
}
run_program programs mirrorwell '5 drag left 400 300 460 340 6\n40 close\n'
run_program programs boxshot '5 key down V\n30 key up V\n40 close\n'
run_program programs spherezone '5 key down 3\n6 key up 3\n40 close\n'
run_program examples buttons_example '10 mouse move 60 60\n20 close\n'

# The example's image buttons (GDI children, painted into the screenshot over
# the GL frame) at the places the Linux test probes: the colour button's red
# and green squares, and its cut-away corner showing the black scene beneath.
probe() {  # x,y expected-hue
  local rgb r g b hue
  rgb=$(python3 "$root/scripts/ci/png_colours.py" "$work/buttons_example.png" "$1")
  read -r r g b <<<"$rgb"
  hue=other
  if [ "$r" -ge 128 ] && [ "$r" -gt $((2 * g)) ] && [ "$r" -gt $((2 * b)) ]; then hue=red
  elif [ "$g" -ge 128 ] && [ "$g" -gt $((2 * r)) ] && [ "$g" -gt $((2 * b)) ]; then hue=green
  elif [ $((r + g + b)) -lt 48 ]; then hue=black
  fi
  echo "windows: buttons_example at $1 is $rgb ($hue)" >&2
  [ "$hue" = "$2" ] || { echo "windows: expected $2 at $1" >&2; return 1; }
}
probe 50,36 red
probe 72,36 green
probe 17,17 black
echo "windows: all passed" >&2
