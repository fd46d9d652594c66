#!/bin/sh
# Runs a tutorial program by its script on the X11 backend, on an Xvfb of its
# own whose screen is the mode the program asks for full screen (so either
# answer to its question draws the frames the script's references hold).
#   run_on_x11.sh PROGRAM SCRIPT ANSWER WIDTHxHEIGHT
# Exits with the program's exit code (5: a frame check failed).
set -eu
program=$1 script=$2 answer=$3 screen=$4
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
fifo=$(mktemp -d)
mkfifo "$fifo/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$fifo/display" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$fifo"' EXIT
read -r display <"$fifo/display"
DISPLAY=:$display VELMORA_PLATFORM=x11 VELMORA_MESSAGE_BOX=$answer VELMORA_SCRIPT=$script \
  "$program"
