#!/bin/sh
# Fetches the upstream source of a Debian source package into DEST, for the
# libraries a build compiles itself: GLU over the GL layer (the system's is
# linked to desktop OpenGL), and FreeType and pixman for the browser build
# (Debian's binary packages are for this machine, not for WebAssembly).
#   scripts/fetch_source.sh PACKAGE DEST
# The source entries go into a private apt configuration in a temporary
# folder; the system's own sources are left as they are.
set -eu
package=${1:?usage: fetch_source.sh PACKAGE DEST}
dest=${2:?usage: fetch_source.sh PACKAGE DEST}
[ -f "$dest/.fetched" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources" "$work/lists/partial"
found=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  grep -q '^URIs:.*debian' "$f" || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/sources/$(basename "$f")"
  found=1
done
if [ -f /etc/apt/sources.list ]; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$work/sources/system.list" || true
  [ -s "$work/sources/system.list" ] && found=1
fi
[ "$found" = 1 ] || { echo "fetch_source: no Debian apt source to take" >&2; exit 1; }
apt_opts="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$work/sources \
  -o Dir::State::Lists=$work/lists -o APT::Sandbox::User=root -qq"
# shellcheck disable=SC2086
apt-get $apt_opts update
cd "$work"
# Only the upstream tarball is needed; Debian's own changes are packaging.
# shellcheck disable=SC2086
apt-get $apt_opts source --download-only "$package" 2>/dev/null || true
tarball=$(ls "$work"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1)
[ -n "$tarball" ] || { echo "fetch_source: the source of $package did not come" >&2; exit 1; }
mkdir -p "$dest"
tar -xf "$tarball" -C "$dest" --strip-components=1
touch "$dest/.fetched"
echo "fetch_source: the source of $package in $dest"
