#!/bin/sh
# Start-up and pacing of the Wayland backend under sway started headless
# (tests/wayland/sway_session.sh; the script runs itself inside one), against
# the X11 backend under an Xvfb of its own, same machine, runs interleaved:
#   - the time from starting the probe (build/tests/vlmr_probe) to its first
#     frame line; the median of RUNS runs (10 by default) of each, and the
#     ratio Wayland / X11;
#   - the paced frame period at the default swap interval: the median time
#     between frame lines over 120 frames, on each backend.
# Needs a build in build/ with the vlmr_probe target, sway, and Xvfb.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/tests/wayland/sway_session.sh" "$0" "$@"
fi
probe="$root/build/tests/vlmr_probe"
runs=${RUNS:-10}
[ -x "$probe" ] || { echo "no $probe: build the vlmr_probe target first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$work/display")"

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run: start to the first frame line, in microseconds.
first_frame() {
  start=$(now_ns)
  env VELMORA_PLATFORM="$1" DISPLAY="$display" VELMORA_FRAMES=1 "$probe" 2>/dev/null |
    { read -r _ && now_ns >"$work/first"; cat >/dev/null; }
  echo $(( ($(cat "$work/first") - start) / 1000 )) >>"$work/$1"
}

: >"$work/x11"
: >"$work/wayland"
for _ in $(seq "$runs"); do
  first_frame x11
  first_frame wayland
done
x11=$(awk '{ print $1 / 1000 }' "$work/x11" | median)
wayland=$(awk '{ print $1 / 1000 }' "$work/wayland" | median)
printf '%-9s %22s\n' platform "first frame ms (med)"
printf '%-9s %22s\n' x11 "$x11" wayland "$wayland"
awk -v w="$wayland" -v x="$x11" 'BEGIN { printf "wayland / x11: %.2fx\n", w / x }'

# The paced period: every frame line's time, the median step over frames 21-140.
echo
printf '%-9s %22s\n' platform "frame period ms (med)"
for platform in x11 wayland; do
  env VELMORA_PLATFORM="$platform" DISPLAY="$display" VELMORA_FRAMES=140 "$probe" 2>/dev/null |
    while read -r _; do now_ns; done >"$work/times"
  period=$(awk 'NR > 20 { if (prev) print ($1 - prev) / 1e6; } { prev = $1 }' "$work/times" | median)
  printf '%-9s %22s\n' "$platform" "$period"
done
