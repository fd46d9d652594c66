#!/bin/sh
# Fetches GLU's source (Debian's libglu source package) into DEST, for the
# build over the GL layer (VELMORA_GL=es3), which compiles GLU itself: the
# system's libGLU is linked to desktop OpenGL.
#   scripts/fetch_glu_source.sh DEST
# The source entry is added to a private apt configuration in a temporary
# folder; the system's own sources are left as they are.
set -eu
dest=${1:?usage: fetch_glu_source.sh DEST}
[ -f "$dest/src/libtess/tess.c" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources" "$work/lists/partial"
# The system's Debian entries, as source entries.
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
[ "$found" = 1 ] || { echo "fetch_glu_source: no Debian apt source to take" >&2; exit 1; }
apt_opts="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$work/sources \
  -o Dir::State::Lists=$work/lists -o APT::Sandbox::User=root -qq"
# shellcheck disable=SC2086
apt-get $apt_opts update
cd "$work"
# Only the upstream tarball is needed; Debian's own changes are packaging.
# shellcheck disable=SC2086
apt-get $apt_opts source --download-only libglu1-mesa 2>/dev/null || true
tarball=$(ls "$work"/libglu_*.orig.tar.* 2>/dev/null | head -n 1)
[ -n "$tarball" ] || { echo "fetch_glu_source: GLU's source did not come" >&2; exit 1; }
mkdir -p "$dest"
tar -xf "$tarball" -C "$dest" --strip-components=1
echo "fetch_glu_source: GLU's source in $dest"
