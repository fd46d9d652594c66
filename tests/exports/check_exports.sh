#!/usr/bin/env bash
# Checks the names a shared library exports against its public headers:
#   check_exports.sh LIBRARY NAMESPACE=HEADER...
# NAMESPACE is the C++ namespace the header declares its names in ("-" for
# the global namespace). Every defined dynamic symbol of LIBRARY must be a name
# one of the headers declares in that namespace; the C++ runtime's own
# instantiations (std::, __gnu_cxx::) are let through. Prints the exported
# names, then each offending one, and fails if there is any.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 LIBRARY NAMESPACE=HEADER..." >&2
  exit 2
fi
lib=$1
shift

# "namespace name" for every identifier each header declares (comments out).
declared=$(
  for pair in "$@"; do
    ns=${pair%%=*}
    header=${pair#*=}
    sed 's://.*$::' "$header" | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sed "s/^/$ns /"
  done | sort -u
)

exported=$(nm -D --defined-only "$lib" | awk '{print $NF}' | c++filt | sort -u)
if [ -z "$exported" ]; then
  echo "$lib exports nothing" >&2
  exit 1
fi
echo "$lib exports:"
echo "$exported" | sed 's/^/  /'

bad=0
while IFS= read -r symbol; do
  name=$symbol
  # "typeinfo for Velmora::X" and the like name the type after "for".
  case "$name" in *" for "*) name=${name##* for } ;; esac
  # Drop the parameter list, the template arguments and a template function's
  # return type; keep the qualified name.
  name=${name%%(*}
  name=${name//\[abi:cxx11\]/}
  while [[ $name == *"<"* ]]; do
    stripped=$(sed -E 's/<[^<>]*>//g' <<<"$name")
    [ "$stripped" = "$name" ] && break
    name=$stripped
  done
  name=${name##* }
  case "$name" in
    std::* | __gnu_cxx::* | __cxxabiv1::*) continue ;;
    _init | _fini | _edata | _end | __bss_start) continue ;;
  esac
  if [[ $name == *::* ]]; then
    ns=${name%%::*}
    rest=${name#*::}
    id=${rest%%::*}
  else
    ns=-
    id=$name
  fi
  if ! grep -qxF -e "$ns $id" <<<"$declared"; then
    echo "not declared in a public header: $symbol" >&2
    bad=1
  fi
done <<<"$exported"
exit $bad
