#!/usr/bin/env bash
# Builds Velmora for the browser (WebAssembly, WebGL 2) into build-web/, with
# Debian's emscripten, over the GL layer (VELMORA_GL=es3), and makes the site
# in build-web/site/: one page per program and example, and the gallery as
# its index. Installs what it needs first (scripts/setup.sh).
#   scripts/web.sh [target...]    the targets named only (no site)
# Serve the site with: python3 -m http.server -d build-web/site 8000
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten, a C++ compiler for the tools the build runs, the bundled font,
# stb for the screenshots, Markdown for the gallery; Chromium and Python's
# websocket client for the tests in the browser.
scripts/setup.sh --run emscripten nodejs fonts-dejavu-core libstb-dev python3-markdown \
  chromium python3-websocket
# Debian's em++ finds the Node modules it uses only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
# A Release build: the developer build's debug information makes pages of
# many megabytes.
if [ ! -f build-web/CMakeCache.txt ]; then
  args=(-DVELMORA_GL=es3 -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON
        -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_INSTALL=OFF
        -DVELMORA_WARNINGS_AS_ERRORS=ON)
  command -v ninja >/dev/null && args+=(-G Ninja)
  emcmake cmake -S . -B build-web "${args[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build-web -j"$(nproc)" --target "$@"
  exit 0
fi
cmake --build build-web -j"$(nproc)" --target mirrorwell boxshot spherezone examples
# Debian's Python, which has the Markdown package installed above.
/usr/bin/python3 scripts/web/make_site.py . build-web
