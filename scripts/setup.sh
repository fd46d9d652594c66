#!/usr/bin/env bash
# Installs the Debian packages Velmora needs, when any is missing, and any
# further packages named on the command line (the CI steps' own:
# scripts/setup.sh clang-14 ...). Uses sudo when not run as root.
#   scripts/setup.sh [extra...]        to build, run and test (scripts/test.sh)
#   scripts/setup.sh --run [extra...]  to build and run the programs only
#                                      (scripts/run.sh)
set -euo pipefail

# Building the library and its programs, and running them.
run_packages=(
  build-essential cmake ninja-build pkg-config
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libx11-dev libxext-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libpixman-1-dev libpng-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
)
# The tests and benchmarks on top: GoogleTest, Google Benchmark, stb_image for
# the loaders' comparisons, an X server with input tools for the X11 tests, and
# a compositor that runs headless with its screenshot tool for the Wayland tests.
test_packages=(
  libgtest-dev libbenchmark-dev libstb-dev
  xvfb xdotool x11-apps xauth
  sway grim
)

packages=("${run_packages[@]}")
if [ "${1:-}" = --run ]; then
  shift
else
  packages+=("${test_packages[@]}")
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
# Another apt-get or dpkg run (an unattended upgrade, a second setup) holds the
# package manager's locks while it works: wait for it, up to
# VELMORA_APT_WAIT seconds (default 20 minutes), instead of failing at once.
apt_wait=${VELMORA_APT_WAIT:-1200}
apt_get() {
  local deadline=$((SECONDS + apt_wait)) err status
  err=$(mktemp)
  while :; do
    status=0
    # dpkg's own lock is waited for by apt itself; the lists and archive
    # locks are not, so a run that could not take one is tried again.
    $sudo env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$apt_wait "$@" 2>"$err" || status=$?
    if [ $status -eq 0 ] || ! grep -qiE "could not (get|open) lock|unable to acquire|lock.*held" "$err" ||
      [ $SECONDS -ge $deadline ]; then
      cat "$err" >&2
      rm -f "$err"
      return $status
    fi
    echo "setup: the package manager is busy (another apt-get or dpkg is running); waiting" >&2
    sleep 5
  done
}

echo "setup: installing ${missing[*]}" >&2
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
