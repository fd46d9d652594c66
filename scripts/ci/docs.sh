#!/usr/bin/env bash
# CI: the reference of the public names builds without a single warning, so a
# routine, global, constant or record of the chief headers without a doc
# comment fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh doxygen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
VELMORA_DOCS_OUT="$out" doxygen docs/Doxyfile
echo "docs: every public name is documented"
