# shellcheck shell=bash
# Sourced by the CI steps that run Windows executables under Wine:
#   wine_session_start
#       one Xvfb (DISPLAY) and one fresh Wine prefix (WINEPREFIX) for the step,
#       both ended when the step exits; sets wine, wineserver and wine_work (a
#       scratch folder removed at exit, where the screenshots go).
#   wine_run_programs PROGRAMS_DIR EXAMPLES_DIR
#       the three programs and the image-button example, each run under Wine
#       from its folder, driven by its script; each must exit 0 and leave a
#       screenshot of its scene ($wine_work/NAME.png).
#   wine_check_buttons SHOT
#       the image-button example's screenshot shows its buttons.
# Needs wine64, xvfb and python3 (scripts/setup.sh installs them).
wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

wine_session_start() {
  wine=$(command -v wine || true)
  [ -n "$wine" ] || wine=/usr/lib/wine/wine64
  wineserver=$(command -v wineserver || true)
  [ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

  wine_work=$(mktemp -d)
  export WINEPREFIX=$wine_work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine_xvfb_pid=""
  trap wine_session_end EXIT

  # One X server for the whole run; it picks a free display number.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$wine_work/display" >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$wine_work/display" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$wine_work/display")"
  export DISPLAY

  # The prefix, once. Without a window manager Wine's managed windows make
  # DestroyWindow wait two seconds for an answer: make them unmanaged.
  "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$wineserver" -w
  # Then one server for the whole step and the system's services, started
  # here with their output going nowhere, before any program under test.
  "$wineserver" -p >/dev/null 2>&1 </dev/null
  "$wine" cmd /c exit >/dev/null 2>&1 </dev/null
}

wine_session_end() {
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$wine_xvfb_pid" ]; then kill "$wine_xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$wine_work"
}

# Each program, driven by a script, must end with exit code 0 and leave a
# screenshot that shows a scene (at least min_colours colours, 16 unless
# given: not an empty frame).
wine_run_program() {
  local dir=$1 exe=$2 script=$3 min_colours=${4:-16}
  local shot=$wine_work/$exe.png
  printf '%b' "$script" >"$wine_work/$exe.script"
  echo "wine: running $exe under Wine in $dir" >&2
  (cd "$dir" && VELMORA_MESSAGE_BOX=stderr VELMORA_SCRIPT="$wine_work/$exe.script" \
     VELMORA_SCREENSHOT="$shot" timeout 120 "$wine" "$exe.exe")
  [ -s "$shot" ] || { echo "wine: $exe wrote no screenshot" >&2; return 1; }
  local colours
  colours=$(python3 "$wine_root/scripts/ci/png_colours.py" "$shot")
  echo "wine: $exe screenshot has $colours colours" >&2
  [ "$colours" -ge "$min_colours" ] || { echo "wine: $exe screenshot shows no scene" >&2; return 1; }
}

wine_run_programs() {
  local programs=$1 examples=$2
  wine_run_program "$programs" mirrorwell '5 drag left 400 300 460 340 6\n40 close\n'
  wine_run_program "$programs" boxshot '5 key down V\n30 key up V\n40 close\n'
  wine_run_program "$programs" spherezone '5 key down 3\n6 key up 3\n40 close\n'
  wine_run_program "$examples" buttons_example '10 mouse move 60 60\n20 close\n'
  # The gallery's examples, each by the script beside its source. Some draw
  # flat shapes under one line of text: a handful of colours is their scene.
  local script area
  for script in "$wine_root"/examples/*/test.script; do
    area=$(basename "$(dirname "$script")")
    [ "$area" = buttons ] && continue
    wine_run_program "$examples" "${area}_example" "$(cat "$script")\n" 4
  done
}

# The example's image buttons (GDI children, painted into the screenshot over
# the GL frame) at the places the Linux test probes: the colour button's red
# and green squares, and its cut-away corner showing the black scene beneath.
wine_check_buttons() {
  local shot=$1 at want rgb r g b hue
  for probe in 50,36=red 72,36=green 17,17=black; do
    at=${probe%=*}
    want=${probe#*=}
    rgb=$(python3 "$wine_root/scripts/ci/png_colours.py" "$shot" "$at")
    read -r r g b <<<"$rgb"
    hue=other
    if [ "$r" -ge 128 ] && [ "$r" -gt $((2 * g)) ] && [ "$r" -gt $((2 * b)) ]; then hue=red
    elif [ "$g" -ge 128 ] && [ "$g" -gt $((2 * r)) ] && [ "$g" -gt $((2 * b)) ]; then hue=green
    elif [ $((r + g + b)) -lt 48 ]; then hue=black
    fi
    echo "wine: buttons_example at $at is $rgb ($hue)" >&2
    [ "$hue" = "$want" ] || { echo "wine: expected $want at $at" >&2; return 1; }
  done
}
