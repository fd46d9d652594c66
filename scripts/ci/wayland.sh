#!/usr/bin/env bash
# The Wayland backend under a real compositor: installs sway and grim, then
# runs the tests labelled `wayland` in the tree scripts/test.sh built (build/):
# every recorded visual test replayed on the Wayland backend against the same
# references, and the real-input tests (a virtual keyboard with us and de
# layouts, a virtual pointer). Each test starts sway headless itself
# (tests/wayland/sway_session.sh), as `nobody` when run as root.
#   scripts/ci/wayland.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scripts/setup.sh sway grim
cmake --build "$build" --target test_wayland
ctest --test-dir "$build" --output-on-failure -L wayland
