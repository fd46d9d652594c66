#!/usr/bin/env bash
# CI: a small program (tests/consumer) built on Velmora every way a user's
# project takes it, each run headless and required to exit 0:
#   - find_package(Velmora) and pkg-config, from static and from shared
#     installs whose prefix has been moved after installing;
#   - add_subdirectory of the sources (a Debug build, warnings as errors);
#   - FetchContent from a source archive at a local path.
# The shared install is also checked to export only its public headers' names.
# VELMORA_STATIC_BUILD=dir installs the static library from a Release tree
# already built (CI passes scripts/ci/release.sh's build-release/) instead of
# building the library again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/setup.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-consumers.XXXXXX")
trap 'rm -rf "$work"' EXIT
consumer=$root/tests/consumer
export VELMORA_PLATFORM=headless
quiet() { "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; return 1; }; }
step() { echo "consumers: $*"; }

for kind in static shared; do
  shared=OFF
  [ "$kind" = shared ] && shared=ON
  if [ "$kind" = static ] && [ -n "${VELMORA_STATIC_BUILD:-}" ]; then
    step "$kind install from $VELMORA_STATIC_BUILD"
    for setting in CMAKE_BUILD_TYPE:STRING=Release BUILD_SHARED_LIBS:BOOL=OFF VELMORA_INSTALL:BOOL=ON; do
      grep -qx "$setting" "$VELMORA_STATIC_BUILD/CMakeCache.txt" ||
        { echo "consumers: $VELMORA_STATIC_BUILD is not a static Release tree ($setting)" >&2; exit 1; }
    done
    quiet cmake --build "$VELMORA_STATIC_BUILD" -j2 --target velmora vlmr_collision velmora_platform
    quiet cmake --install "$VELMORA_STATIC_BUILD" --prefix "$work/installed"
  else
    step "$kind install"
    quiet cmake -S "$root" -B "$work/velmora-$kind" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=$shared -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
      -DVELMORA_BUILD_PROGRAMS=OFF -DVELMORA_INSTALL=ON -DCMAKE_INSTALL_PREFIX="$work/installed"
    quiet cmake --build "$work/velmora-$kind" -j2
    quiet cmake --install "$work/velmora-$kind"
  fi
  # Nothing may point back at the install prefix once it has moved.
  prefix=$work/moved-$kind
  mv "$work/installed" "$prefix"

  step "$kind find_package from $prefix"
  quiet cmake -S "$consumer/package" -B "$work/package-$kind" -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$work/package-$kind" -j2
  "$work/package-$kind/consumer"

  step "$kind pkg-config"
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  static=
  [ "$kind" = static ] && static=--static
  # shellcheck disable=SC2046  # pkg-config prints several words on purpose
  g++ -std=c++17 -o "$work/pc-$kind" "$consumer/main.cpp" \
    $(pkg-config --cflags velmora) $(pkg-config --libs $static velmora)
  # The driver came along too: the program leaves its screenshot.
  LD_LIBRARY_PATH=$(pkg-config --variable=libdir velmora) VELMORA_SCREENSHOT="$work/pc-$kind.png" \
    "$work/pc-$kind"
  [ -s "$work/pc-$kind.png" ] || { echo "consumers: the $kind pkg-config program has no driver (no screenshot)" >&2; exit 1; }
  unset PKG_CONFIG_PATH
done

step "shared exports"
headers=(-="$prefix/include/velmora/vlmr_platform.h" vlmr="$prefix/include/velmora/checked.h"
  Velmora="$prefix/include/velmora/Velmora.h" VLMR_Collision="$prefix/include/velmora/VLMR_Collision.h")
for lib in "$prefix"/lib/libvelmora.so "$prefix"/lib/libvlmr_collision.so; do
  "$root/tests/exports/check_exports.sh" "$lib" "${headers[@]}"
done

step "add_subdirectory (Debug, warnings as errors)"
quiet cmake -S "$consumer/subdirectory" -B "$work/subdirectory" -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_SOURCE_DIR="$root" -DVELMORA_WARNINGS_AS_ERRORS=ON
quiet cmake --build "$work/subdirectory" -j2
"$work/subdirectory/consumer"

step "FetchContent from a local archive"
# The archive holds the sources as they stand, without build folders.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} sh -c 'test -e "{}" && printf "%s\0" "{}"' |
    tar --null -T - -czf "$work/velmora.tar.gz" --transform 's,^,velmora/,')
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -czf "$work/velmora.tar.gz" \
    --transform 's,^\.,velmora,' .
fi
quiet cmake -S "$consumer/fetchcontent" -B "$work/fetchcontent" -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_URL="$work/velmora.tar.gz"
quiet cmake --build "$work/fetchcontent" -j2
"$work/fetchcontent/consumer"
step "all ways built and ran"
