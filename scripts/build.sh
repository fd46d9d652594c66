#!/usr/bin/env bash
# Configures and builds Velmora into build/ (after installing what it needs).
#   scripts/build.sh                     everything: library, programs, tests, benchmarks
#   scripts/build.sh --run [target...]   only the packages to build and run the
#                                        programs, and only the targets named
# scripts/run.sh and scripts/test.sh both build through here, so they share one
# configuration (build type, generator, options) and neither rebuilds what the
# other has built. A new tree uses Ninja when it is installed (an existing tree
# keeps the generator it was made with), and ccache compiles when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
setup=()
if [ "${1:-}" = --run ]; then
  setup=(--run)
  shift
fi
scripts/setup.sh "${setup[@]}"

# Unity build: each target's files compile together, eight to a unit (the
# tests' six), so headers are parsed and templates instantiated once per unit
# rather than once per file; with the tests' line-table debug information it
# took a fresh build of everything to under half the time. The names a file
# keeps to itself must therefore differ from its target's other files'; the
# CI's Release build compiles each room as one unit (VELMORA_UNITY_ROOMS), so
# such a name used twice in a room fails there, and its other builds compile
# file by file, so both ways stay built.
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WARNINGS_AS_ERRORS=ON -DCMAKE_UNITY_BUILD=ON)
if [ ! -f build/CMakeCache.txt ] && [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
# The launcher is set either way, so a tree made while ccache was installed
# still builds once it is gone. The tests' precompiled header is cached only
# with the sloppiness ccache asks for it (the header is always included first,
# with -include, so no #define can come before it).
launcher=
if command -v ccache >/dev/null; then
  launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
fi
args+=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
cmake -S . -B build "${args[@]}" >/dev/null

targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build -j"$(nproc)" "${targets[@]}"
