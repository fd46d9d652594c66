#!/usr/bin/env bash
# CI: the browser build (scripts/web.sh: every program and example as a page)
# and its tests in headless Chromium, label web: each recorded visual test in
# its page against the desktop references, and real input.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh
cmake -S tests/web -B build-web/tests >/dev/null
ctest --test-dir build-web/tests -L web -j2 --output-on-failure
