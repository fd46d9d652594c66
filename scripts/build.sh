#!/usr/bin/env bash
# Configures and builds Velmora into build/ (after installing what it needs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"$(nproc)"
