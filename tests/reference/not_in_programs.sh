#!/usr/bin/env bash
# The reference reader is the tests' and the fuzzers' alone: fails when a program defines any
# function the reference library defines. usage: not_in_programs.sh LIBRARY PROGRAM...
set -euo pipefail
library=$1
shift

# Functions with external linkage (nm's "T"), demangled, one a line.
functions() { nm -C --defined-only "$1" | awk '$2 == "T"' | cut -d' ' -f3- | sort -u; }

reference=$(functions "$library")
[ -n "$reference" ] || { echo "error: $library defines no function to look for" >&2; exit 1; }
status=0
for program in "$@"; do
  defined=$(functions "$program")
  # A program whose symbols are gone (stripped) would pass whatever it holds.
  if ! grep -q '^quib::' <<<"$defined"; then
    echo "error: $program lists none of its functions; nothing can be checked" >&2
    status=1
    continue
  fi
  shared=$(comm -12 <(echo "$reference") <(echo "$defined"))
  if [ -n "$shared" ]; then
    echo "error: $program holds the reference reader's code:" >&2
    sed 's/^/  /' <<<"$shared" >&2
    status=1
  fi
done
exit $status
