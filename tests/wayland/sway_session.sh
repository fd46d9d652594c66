#!/usr/bin/env bash
# Runs a command inside a Wayland session of its own: sway started headless
# (no GPU, no input devices: the pixman renderer and one 1024x768 output), the
# command run with WAYLAND_DISPLAY and XDG_RUNTIME_DIR naming it, then the
# compositor stopped. The command's exit code is the script's; 77 (skipped)
# when sway is not installed.
#   tests/wayland/sway_session.sh COMMAND [ARGS...]
# Every window is floating with its top-left corner at (0, 0) of the output,
# so a screenshot of the output (grim) shows the client area at a known place.
# sway refuses to run as root: run as root (as CI is), it runs as `nobody`, in
# a runtime directory root's clients can still reach.
set -euo pipefail
if ! command -v sway >/dev/null; then
  echo "sway_session: sway is not installed; skipped" >&2
  exit 77
fi
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

session=$(mktemp -d "${TMPDIR:-/tmp}/velmora-sway.XXXXXX")
runtime=$session/run
mkdir -m 700 "$runtime"
sway_pid=
# Cleanup covers the compositor from the moment it starts: whatever ends this
# script (the command's failure, a signal, a timeout's kill) stops it.
stop_sway() {
  if [ -n "$sway_pid" ] && kill -0 "$sway_pid" 2>/dev/null; then
    kill -TERM "$sway_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$sway_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
  fi
  sway_pid=
}
cleanup() {
  stop_sway
  rm -rf "$session"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Seat settings belong in the configuration: changed at run time they detach
# virtual input devices. The cursor hides itself when the pointer rests, so
# screenshots do not show it.
cat > "$session/config" <<'CONF'
output HEADLESS-1 resolution 1024x768 position 0 0 bg #000000 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
seat * hide_cursor 200
for_window [app_id=".*"] floating enable, border none, move position 0 0
CONF
chmod 755 "$session"
chmod 644 "$session/config"

run_as=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$runtime"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -u WAYLAND_DISPLAY -u DISPLAY HOME="$session" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
  "${run_as[@]}" sway -c "$session/config" >"$session/sway.log" 2>&1 &
sway_pid=$!

# Ready once its socket and the IPC socket are there and the IPC answers.
socket=
for _ in $(seq 100); do
  if ! kill -0 "$sway_pid" 2>/dev/null; then
    echo "sway_session: sway did not start:" >&2
    cat "$session/sway.log" >&2
    exit 1
  fi
  socket=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n1 || true)
  ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
  if [ -n "$socket" ] && [ -n "$ipc" ] && SWAYSOCK=$ipc swaymsg -t get_outputs >/dev/null 2>&1; then
    break
  fi
  socket=
  sleep 0.1
done
if [ -z "$socket" ]; then
  echo "sway_session: sway did not become ready" >&2
  cat "$session/sway.log" >&2
  exit 1
fi

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$ipc" \
  VELMORA_SWAY_PID="$sway_pid" "$@" || status=$?
exit "$status"
