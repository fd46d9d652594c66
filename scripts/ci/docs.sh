#!/usr/bin/env bash
# CI: the reference of the public names builds without a single warning, so a
# routine, global, constant or record of the chief headers without a doc
# comment fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v doxygen >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends doxygen
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
VELMORA_DOCS_OUT="$out" doxygen docs/Doxyfile
echo "docs: every public name is documented"
