#!/usr/bin/env bash
# CI: the packages a user installs, made by cpack and used the way a user would.
#   Debian: libvelmora1 and libvelmora-dev from a shared build with a static
#     build beside it; lintian must report no error. Both are installed with
#     apt-get, tests/consumer is built against them through find_package (the
#     shared and the static libraries) and pkg-config (velmora, velmora-static)
#     and run headless; then the packages are removed again.
#   Windows: the zip from the MinGW builds, unpacked into a fresh folder; the
#     consumer is cross-built against it (DLLs and static libraries) and run
#     under Wine, the DLLs are checked to export only the public headers'
#     names, and each program in the zip is run under Wine by script from the
#     unpacked folder, with a screenshot of its scene (the example's with its
#     image buttons).
# The packages, and the programs' screenshots from the zip, are left in
# build-packages/ (VLMR_PKG_OUT=dir for another).
#   scripts/ci/packages.sh [deb|zip]    both by default
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VLMR_PKG_OUT:-$root/build-packages}
what=${1:-all}
consumer=$root/tests/consumer
version=$(sed -nE 's/^project\(Velmora VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
mkdir -p "$out"

log=$out/step.log  # the last step's output
quiet() { "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }; }
step() { echo "packages: $*" >&2; }
configure() {  # build-folder kind extra-arguments...
  local dir=$1 kind=$2
  shift 2
  local shared=OFF name=velmora-static programs=OFF
  [ "$kind" = shared ] && { shared=ON name=velmora programs=ON; }
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  quiet cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DBUILD_SHARED_LIBS=$shared -DVELMORA_PKGCONFIG_NAME=$name -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_BENCH=OFF -DVELMORA_BUILD_PROGRAMS=$programs -DVELMORA_INSTALL=ON "$@"
  quiet cmake --build "$dir" -j2
}
# The consumer's own report names the version its headers carry.
run_consumer() {  # command...
  local output
  output=$("$@") || { echo "$output" >&2; return 1; }
  output=${output//$'\r'/}  # Wine's console ends lines with CR LF
  echo "$output" >&2
  grep -qxF "consumer: Velmora $version ($version)" <<<"$output" ||
    { echo "packages: the consumer does not report version $version" >&2; return 1; }
}

debian() {
  "$root/scripts/setup.sh" lintian ninja-build
  local build=$out/linux
  step "Debian: building the static and the shared libraries"
  configure "$build/static" static -DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_BUILD_PROGRAMS=OFF
  configure "$build/shared" shared -DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_BUILD_PROGRAMS=OFF \
    -DVELMORA_PACKAGE_STATIC_BUILD="$build/static"
  step "Debian: cpack"
  rm -f "$build"/shared/*.deb
  (cd "$build/shared" && quiet cpack -G DEB)
  local arch runtime dev
  arch=$(dpkg --print-architecture)
  runtime=$build/shared/libvelmora${version%%.*}_${version}_$arch.deb
  dev=$build/shared/libvelmora-dev_${version}_$arch.deb
  for deb in "$runtime" "$dev"; do
    dpkg-deb --field "$deb" >&2
    dpkg-deb --contents "$deb" | awk '{print "  " $NF}' >&2
  done
  step "Debian: lintian"
  lintian --fail-on error "$runtime" "$dev" >&2

  step "Debian: apt-get install"
  export DEBIAN_FRONTEND=noninteractive
  trap 'apt-get purge -y -qq libvelmora-dev "libvelmora${version%%.*}" >/dev/null 2>&1 || true' EXIT
  quiet apt-get install -y "$runtime" "$dev"
  local work
  work=$(mktemp -d)
  export VELMORA_PLATFORM=headless
  for kind in shared static; do
    step "Debian: find_package, $kind libraries"
    local use_static=OFF
    [ "$kind" = static ] && use_static=ON
    quiet cmake -S "$consumer/package" -B "$work/package-$kind" -DVelmora_USE_STATIC_LIBS=$use_static
    quiet cmake --build "$work/package-$kind"
    run_consumer "$work/package-$kind/consumer"
  done
  # The shared consumer loads libvelmora.so.1 from the system; the static one none.
  # (Read whole before grep: with pipefail an early grep -q would fail the pipe.)
  local loads
  loads=$(ldd "$work/package-shared/consumer")
  grep -qE "libvelmora\.so\.${version%%.*} => (/usr)?/lib/" <<<"$loads" ||
    { echo "packages: the shared consumer does not load the installed library" >&2; return 1; }
  loads=$(ldd "$work/package-static/consumer")
  if grep -q libvelmora <<<"$loads"; then
    echo "packages: the static consumer loads a shared Velmora" >&2
    return 1
  fi
  step "Debian: pkg-config velmora and velmora-static"
  # shellcheck disable=SC2046  # pkg-config prints several words on purpose
  g++ -std=c++17 -o "$work/pc-shared" "$consumer/main.cpp" $(pkg-config --cflags --libs velmora)
  run_consumer "$work/pc-shared"
  # shellcheck disable=SC2046
  g++ -std=c++17 -o "$work/pc-static" "$consumer/main.cpp" \
    $(pkg-config --static --cflags --libs velmora-static)
  run_consumer "$work/pc-static"
  unset VELMORA_PLATFORM

  step "Debian: apt-get purge"
  quiet apt-get purge -y libvelmora-dev "libvelmora${version%%.*}"
  trap - EXIT
  if [ -e /usr/include/velmora ] || pkg-config --exists velmora 2>/dev/null; then
    echo "packages: files left behind after removing the packages" >&2
    return 1
  fi
  rm -rf "$work"
  cp "$runtime" "$dev" "$out/"
  ls -l "$runtime" "$dev" >&2
}

windows() {
  "$root/scripts/setup.sh" g++-mingw-w64-x86-64 wine64 xvfb libstb-dev python3 ninja-build unzip
  # shellcheck source=scripts/ci/wine_session.sh
  source "$root/scripts/ci/wine_session.sh"
  wine_session_start
  local build=$out/win toolchain=$root/cmake/mingw-w64-x86_64.cmake
  step "Windows: building the static and the shared libraries, programs and example"
  configure "$build/static" static -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  configure "$build/shared" shared -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVELMORA_PACKAGE_STATIC_BUILD="$build/static"
  step "Windows: cpack"
  local zip=$build/shared/velmora-$version-win64.zip
  rm -f "$zip"
  (cd "$build/shared" && quiet cpack -G ZIP)
  unzip -l "$zip" >&2

  local unpacked=$wine_work/unpacked
  mkdir "$unpacked"
  (cd "$unpacked" && quiet unzip "$zip")
  local prefix=$unpacked/velmora-$version-win64

  step "Windows: the DLLs export only the public headers' names"
  # check_exports.sh reads a library's exports with nm -D; for a DLL they come
  # from its export table, through a stand-in nm on PATH.
  mkdir "$wine_work/nm"
  cat >"$wine_work/nm/nm" <<'NM'
#!/bin/sh
# nm -D --defined-only DLL: the names in the DLL's export table.
for dll; do :; done
x86_64-w64-mingw32-objdump -p "$dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -nE 's/^\s*\[\s*[0-9]+\] (\S+)$/0 T \1/p'
NM
  chmod +x "$wine_work/nm/nm"
  local inc=$prefix/include/velmora
  for dll in "$prefix"/bin/libvelmora.dll "$prefix"/bin/libvlmr_collision.dll; do
    quiet env PATH="$wine_work/nm:$PATH" "$root/tests/exports/check_exports.sh" "$dll" \
      -="$inc/vlmr_platform.h" vlmr="$inc/checked.h" Velmora="$inc/Velmora.h" \
      VLMR_Collision="$inc/VLMR_Collision.h"
    echo "packages: $(basename "$dll") exports $(grep -c '^  ' "$log") names" >&2
  done

  for kind in shared static; do
    step "Windows: the consumer against the zip, $kind libraries, under Wine"
    local use_static=OFF
    [ "$kind" = static ] && use_static=ON
    quiet cmake -S "$consumer/package" -B "$wine_work/consumer-$kind" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DVelmora_DIR="$prefix/lib/cmake/Velmora" -DVelmora_USE_STATIC_LIBS=$use_static
    quiet cmake --build "$wine_work/consumer-$kind"
    # The shared one finds the DLLs in bin/ through the path, as on Windows.
    run_consumer env WINEPATH="Z:$prefix/bin" "$wine" "$wine_work/consumer-$kind/consumer.exe"
  done
  local imports
  imports=$(x86_64-w64-mingw32-objdump -p "$wine_work/consumer-static/consumer.exe")
  if grep -qi "DLL Name: .*velmora" <<<"$imports"; then
    echo "packages: the static consumer imports a Velmora DLL" >&2
    return 1
  fi
  imports=$(x86_64-w64-mingw32-objdump -p "$wine_work/consumer-shared/consumer.exe")
  grep -q "DLL Name: libvelmora.dll" <<<"$imports" ||
    { echo "packages: the shared consumer does not import libvelmora.dll" >&2; return 1; }

  step "Windows: the programs in the zip, from its bin folder"
  wine_run_programs "$prefix/bin" "$prefix/bin"
  wine_check_buttons "$wine_work/buttons_example.png"
  mkdir -p "$out/screenshots"
  cp "$wine_work"/*.png "$out/screenshots/"
  cp "$zip" "$out/"
  ls -l "$zip" >&2
}

case $what in
  deb) debian ;;
  zip) windows ;;
  # Each in a statement of its own: inside an && list a failing command would
  # not stop the function (set -e does not act there).
  all)
    debian
    windows
    ;;
  *) echo "usage: $0 [deb|zip]" >&2; exit 2 ;;
esac
step "all packages made and used"
