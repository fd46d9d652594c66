#!/bin/sh
# Fetches GLU's source (Debian's libglu source package) into DEST, for the
# build over the GL layer (VELMORA_GL=es3), which compiles GLU itself: the
# system's libGLU is linked to desktop OpenGL.
#   scripts/fetch_glu_source.sh DEST
set -eu
dest=${1:?usage: fetch_glu_source.sh DEST}
[ -f "$dest/src/libtess/tess.c" ] && exit 0
exec "$(dirname "$0")/fetch_source.sh" libglu1-mesa "$dest"
