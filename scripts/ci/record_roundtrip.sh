#!/usr/bin/env bash
# A visual test made end to end, as a person makes one: boxshot is recorded
# (VELMORA_RECORD) on an Xvfb while xdotool plays it (keys that move the
# bullets and show the boxes, a mouse drag, two presses of the shot key F12,
# Escape), then the recording is replayed and its frame checks must hold:
#   scripts/ci/record_roundtrip.sh linux BUILD_DIR   the Linux build (build/)
#   scripts/ci/record_roundtrip.sh wine BUILD_DIR    the Windows build (build-win/)
# Steps, each reported on stderr:
#   1. the recording: comment header, key and mouse lines, two `expect` lines
#      and the two pictures beside it;
#   2. five replays on each backend (Linux: headless and on the Xvfb; Wine: on
#      the Xvfb, Wine having no headless backend), each exiting 0. Identity
#      across runs is checked with the frame checks themselves at tolerance
#      0/0 (no channel of any pixel may differ): the first run writes its
#      checked frames with `screenshot` lines on the `expect` frames, runs 2-5
#      hold their frames against those pictures at 0/0. Every run also holds
#      its frames against the recorded pictures at the default tolerance (a
#      replay headless differs from an X server's pictures in a few edge
#      pixels: that is what the tolerance is for);
#   3. boxshot_moved (tests/variants: boxshot with one box drawn elsewhere)
#      replays the recording: exit code 5, a report line per check naming
#      script:line and frame, and the drawn and difference pictures written;
#      with VELMORA_UPDATE_REFERENCES=1 it writes new references (exit 0), and
#      replays against them with exit code 0.
# Linux starts an Xvfb of its own. Wine starts a session of its own through
# wine_session.sh, or, with VLMR_WINE_SESSION=reuse, uses the caller's (its
# DISPLAY and WINEPREFIX; scripts/ci/windows.sh runs it that way).
# Needs xdotool and Xvfb (and wine64 for the Windows build).
set -euo pipefail

say() { echo "record_roundtrip: $*" >&2; }
fail() {
  say "FAILED: $*"
  exit 1
}

if [ $# -ne 2 ] || { [ "$1" != linux ] && [ "$1" != wine ]; }; then
  echo "usage: $0 linux|wine BUILD_DIR" >&2
  exit 2
fi
mode=$1
build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
started=$SECONDS

say "building boxshot and boxshot_moved in $build"
cmake --build "$build" -j2 --target boxshot boxshot_moved >/dev/null

xvfb_pid=""
recorder=""
scratch=""
cleanup() {
  if [ -n "$recorder" ]; then kill "$recorder" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}

# The programs run from build/programs (where boxshot's files are), each
# command being the program's path with what runs it.
if [ "$mode" = linux ]; then
  trap cleanup EXIT
  scratch=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
  say "Xvfb on $DISPLAY"
  boxshot=("$build/programs/boxshot")
  moved=("$build/tests/variants/boxshot_moved")
  platforms=(headless x11)
  moved_platform=headless
else
  if [ "${VLMR_WINE_SESSION:-}" = reuse ]; then
    if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
      fail "VLMR_WINE_SESSION=reuse needs the session's DISPLAY and WINEPREFIX"
    fi
    wine=$(command -v wine || true)
    [ -n "$wine" ] || wine=/usr/lib/wine/wine64
    trap cleanup EXIT
    scratch=$(mktemp -d)
    say "using the caller's Wine session on $DISPLAY"
  else
    # shellcheck source=scripts/ci/wine_session.sh
    source "$root/scripts/ci/wine_session.sh"
    wine_session_start  # its exit trap ends the session and removes $wine_work
    trap 'cleanup; wine_session_end' EXIT
    scratch=$wine_work/roundtrip
    mkdir "$scratch"
    say "Wine session on $DISPLAY"
  fi
  boxshot=("$wine" "$build/programs/boxshot.exe")
  moved=("$wine" "$build/tests/variants/boxshot_moved.exe")
  platforms=(x11)
  moved_platform=x11
fi

# run LOG PLATFORM SCRIPT COMMAND... [-- VAR=VALUE...]: plays SCRIPT with the
# command on the platform, stderr to LOG (without the CRs of the Windows
# build's text output); prints the exit code.
run() {
  local log=$1 platform=$2 script=$3
  shift 3
  local command=() settings=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do command+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  settings=("$@")
  local code=0
  (cd "$build/programs" && env VELMORA_PLATFORM="$platform" VELMORA_MESSAGE_BOX=stderr \
     VELMORA_SCRIPT="$script" "${settings[@]}" timeout 120 "${command[@]}") >/dev/null \
    2>"$log.raw" || code=$?
  tr -d '\r' <"$log.raw" >"$log"
  echo "$code"
}

# PNG width and height (the IHDR chunk's first eight bytes) as WxH.
png_size() {
  local bytes w0 w1 w2 w3 h0 h1 h2 h3
  bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  read -r w0 w1 w2 w3 h0 h1 h2 h3 <<<"$bytes"
  echo "$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))"
}
is_png() { [ "$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')" = 89504e470d0a1a0a ]; }

# 1. The recording.
rec=$scratch/recording
mkdir -p "$rec"
script=$rec/boxshot.script
say "step 1: recording boxshot into $script while xdotool plays it"
(cd "$build/programs" && VELMORA_RECORD="$script" VELMORA_MESSAGE_BOX=stderr \
   exec timeout 120 "${boxshot[@]}") >/dev/null 2>"$rec/record.log" &
recorder=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Dimostrazione di box collision$' |
  head -n 1) || true
[ -n "$window" ] || { cat "$rec/record.log" >&2; fail "boxshot's window did not appear"; }
say "window $window; playing"
xdo() { xdotool "$@" || fail "xdotool $*"; }
# The pointer into the window and the keyboard focus onto it: without a window
# manager nothing else gives it (Wine's windows are unmanaged on its session).
xdo mousemove --window "$window" 400 300
xdo windowfocus "$window"
sleep 0.3
xdo keydown w; sleep 0.4; xdo keyup w
xdo keydown d; sleep 0.3; xdo keyup d
sleep 0.2; xdo key F12; sleep 0.3
xdo mousemove --window "$window" 300 280 mousedown 1; sleep 0.1
xdo mousemove --window "$window" 360 300; sleep 0.1
xdo mousemove --window "$window" 420 310 mouseup 1; sleep 0.1
xdo keydown v; sleep 0.1; xdo keyup v
sleep 0.2; xdo key F12; sleep 0.3
xdo key Escape
code=0
wait "$recorder" || code=$?
recorder=""
cat "$rec/record.log" >&2
[ "$code" = 0 ] || fail "the recording run exited $code"

# The Windows build writes it as a text file of its own (CRLF line ends),
# which scripts may be: the checks read it without the CRs.
recorded=$rec/recorded.txt
tr -d '\r' <"$script" >"$recorded"
say "the recording:"
sed 's/^/  /' "$recorded" >&2
mapfile -t lines <"$recorded"
[[ ${lines[0]:-} =~ ^"# recorded from boxshot"(\.exe)?" with VELMORA_RECORD"$ ]] ||
  fail "no header naming the program"
[[ ${lines[1]:-} =~ ^"# screen 1024x768, client area "([0-9]+x[0-9]+)", frame rate 60"$ ]] ||
  fail "no header with the screen, client area and frame rate"
client=${BASH_REMATCH[1]}
[[ ${lines[2]:-} == "# shot key F12"* ]] || fail "no header naming the shot key"
for want in 'key down W' 'key up W' 'key down D' 'key up D' 'key down V' 'key up V' \
  'mouse down left' 'mouse move' 'mouse up left' 'key down Escape'; do
  grep -Eq "^[0-9]+ $want( |$)" "$recorded" || fail "no '$want' line"
done
! grep -v '^#' "$recorded" | grep -q F12 || fail "the shot key reached the script"
mapfile -t expects < <(grep -n -E '^[0-9]+ expect ' "$recorded")
[ ${#expects[@]} -eq 2 ] || fail "${#expects[@]} expect lines, not 2"
for i in 1 2; do
  [[ ${expects[i - 1]} =~ ^[0-9]+:[0-9]+" expect boxshot-$i.png"$ ]] ||
    fail "expect line $i is '${expects[i - 1]}'"
  picture=$rec/boxshot-$i.png
  is_png "$picture" || fail "$picture is not a PNG file"
  [ "$(png_size "$picture")" = "$client" ] || fail "$picture is not $client"
done
say "recording checked: header (client area $client), keys, mouse, 2 expect lines, 2 pictures"

# The checked frames: line number in the script, frame, picture number.
check_line=() check_frame=()
for i in 1 2; do
  check_line[i]=${expects[i - 1]%%:*}
  rest=${expects[i - 1]#*:}
  check_frame[i]=${rest%% *}
done

# The recording with each expect line's picture made absolute and, after it,
# EXTRA with @N@ standing for the check's number.
replay_script() {
  local extra=$1 out=$2 line
  : >"$out"
  while IFS= read -r line; do
    if [[ $line =~ ^([0-9]+)" expect boxshot-"([12])".png"$ ]]; then
      echo "${BASH_REMATCH[1]} expect $rec/boxshot-${BASH_REMATCH[2]}.png" >>"$out"
      echo "${BASH_REMATCH[1]} ${extra//@N@/${BASH_REMATCH[2]}}" >>"$out"
    else
      echo "$line" >>"$out"
    fi
  done <"$recorded"
}

# 2. Five replays on each backend.
for platform in "${platforms[@]}"; do
  dir=$scratch/replay-$platform
  mkdir -p "$dir"
  replay_script "screenshot $dir/run1-@N@.png" "$dir/first.script"
  replay_script "expect $dir/run1-@N@.png 0/0" "$dir/again.script"
  for n in 1 2 3 4 5; do
    play=$dir/again.script
    [ "$n" = 1 ] && play=$dir/first.script
    t=$SECONDS
    code=$(run "$dir/run$n.log" "$platform" "$play" "${boxshot[@]}")
    if [ "$code" != 0 ]; then
      cat "$dir/run$n.log" >&2
      fail "replay $n on $platform exited $code"
    fi
    if [ "$n" = 1 ]; then
      for i in 1 2; do is_png "$dir/run1-$i.png" || fail "replay 1 wrote no run1-$i.png"; done
      say "step 2: replay 1 on $platform: exit 0, frames ${check_frame[1]} and ${check_frame[2]}" \
        "within the default tolerance of the recording, written ($((SECONDS - t))s)"
    else
      say "step 2: replay $n on $platform: exit 0, frames identical to replay 1's (0/0)" \
        "($((SECONDS - t))s)"
    fi
  done
done

# 3. The variant, with one box drawn elsewhere, on a copy of the recording.
moved_dir=$scratch/moved
mkdir -p "$moved_dir"
cp "$script" "$rec"/boxshot-[12].png "$moved_dir/"
moved_script=$moved_dir/boxshot.script
code=$(run "$moved_dir/fail.log" "$moved_platform" "$moved_script" "${moved[@]}")
say "step 3: boxshot_moved replaying the recording ($moved_platform): exit $code; it says:"
sed 's/^/  /' "$moved_dir/fail.log" >&2
[ "$code" = 5 ] || fail "boxshot_moved exited $code, not 5"
for i in 1 2; do
  pattern="boxshot\.script:${check_line[i]}: frame ${check_frame[i]}: [0-9]+ pixels differ by more"
  pattern+=" than 8 \(largest channel difference [0-9]+, within \([0-9]+,[0-9]+\)-\([0-9]+,[0-9]+\)\);"
  pattern+=" drawn: .*boxshot-$i\.actual\.png, difference: .*boxshot-$i\.diff\.png$"
  grep -Eq "$pattern" "$moved_dir/fail.log" || fail "no report line for check $i"
  for kind in actual diff; do
    picture=$moved_dir/boxshot-$i.$kind.png
    is_png "$picture" || fail "$picture was not written"
    [ "$(png_size "$picture")" = "$client" ] || fail "$picture is not $client"
  done
done
grep -q 'boxshot\.script: 2 of 2 frame checks failed$' "$moved_dir/fail.log" ||
  fail "no summary line"
say "step 3: both checks reported (script:line, frame, pixels, largest difference, box)" \
  "and both pictures written for each"

code=$(run "$moved_dir/update.log" "$moved_platform" "$moved_script" "${moved[@]}" -- \
  VELMORA_UPDATE_REFERENCES=1)
say "step 3: with VELMORA_UPDATE_REFERENCES=1: exit $code; it says:"
sed 's/^/  /' "$moved_dir/update.log" >&2
[ "$code" = 0 ] || fail "the update exited $code"
for i in 1 2; do
  grep -Eq "boxshot\.script:${check_line[i]}: frame ${check_frame[i]}: reference written to .*boxshot-$i\.png \($client\)$" \
    "$moved_dir/update.log" || fail "the update did not say it wrote boxshot-$i.png"
  ! cmp -s "$moved_dir/boxshot-$i.png" "$rec/boxshot-$i.png" ||
    fail "boxshot-$i.png was not rewritten with the moved box"
done

code=$(run "$moved_dir/again.log" "$moved_platform" "$moved_script" "${moved[@]}")
[ "$code" = 0 ] || { cat "$moved_dir/again.log" >&2; fail "the replay after the update exited $code"; }
say "step 3: replaying against the new references: exit 0"

say "$mode round trip done in $((SECONDS - started))s"
say "all passed"
