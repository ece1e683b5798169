#!/usr/bin/env bash
# The vector instructions (VEX and EVEX encoded: AVX, AVX2, AVX-512) stay inside the prime
# check's kernels, which run only on a processor that has them: the program must start on one
# without AVX. Lists every function of the given executables or libraries that holds such an
# instruction, and fails when one is not a kernel, or when no kernel holds any (nothing checked).
# Usage: check-vector-code.sh <objdump> <file>...
set -euo pipefail
objdump=$1; shift
kernels='SmallestDivisorAvx(2|512)\(int\)'
found=$("$objdump" -d -C --no-show-raw-insn "$@" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
  /\tv[a-z0-9]+/ && !/\tver[rw]/ || /%[yz]mm[0-9]|%k[0-7]/ { if (!(name in seen)) { seen[name] = 1; print name } }')
echo "functions with VEX or EVEX instructions:"
echo "${found:-  (none)}" | sed 's/^/  /'
status=0
if others=$(grep -Ev "$kernels" <<<"$found"); then
  echo "outside the kernels:" >&2; echo "$others" | sed 's/^/  /' >&2; status=1
fi
if ! grep -Eq "$kernels" <<<"$found"; then
  echo "no kernel holds a vector instruction: are the symbols there?" >&2; status=1
fi
exit $status
