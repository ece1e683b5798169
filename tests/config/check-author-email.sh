#!/usr/bin/env bash
# The author's address is checked where it enters: configuring with a value that is not a plain
# address (letters, digits and ._%+- before one @, letters, digits, . and - after it) fails, with
# the one line that names it; plain addresses are taken. No value is ever run: a backquoted
# command in one must leave no trace.
# Usage: check-author-email.sh <source dir>   (CMAKE: the cmake to run)
set -uo pipefail
src=${1:?usage: check-author-email.sh <source dir>}
cmake=${CMAKE:-cmake}
work=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-email.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failed=0

configure() { # <value>: configure a fresh build with it, only the program
  rm -rf "$work/build"
  "$cmake" -S "$src" -B "$work/build" -DCALBIREX_AUTHOR_EMAIL="$1" \
    -DCALBIREX_BUILD_TESTS=OFF -DCALBIREX_BUILD_BENCHMARKS=OFF >"$work/out" 2>"$work/err"
}

refused=(
  'autore"@example.org'                          # a quote, out of the C++ string
  'x@y.org" + std::string(__FILE__) + "'         # ... and what compiled with it
  'autore @example.org'                          # a space
  'autore@example.org?subject=ciao'              # more than an address in the mail link
  "autore\`touch $work/ran\`@example.org"        # a backquote, a command for a shell
  "autore\$(touch $work/ran)@example.org"
  'file:///etc/passwd'                           # another kind of link
  'autore@example.org<&'                         # XML in the AppStream record
  'autore@posta@example.org'                     # two @
  'autore@'                                      # no domain
  '@example.org'                                 # no name
  ''
)
for value in "${refused[@]}"; do
  if configure "$value"; then
    echo "FAIL [$value] was taken"
    failed=1
  elif sed 's/^ *//' "$work/err" | grep -qxF "CALBIREX_AUTHOR_EMAIL is not a plain address: \"$value\""; then
    echo "ok   [$value] refused"
  else
    echo "FAIL [$value] refused without the line that names it:"
    sed 's/^/     /' "$work/err"
    failed=1
  fi
done
[ ! -e "$work/ran" ] || { echo "FAIL a command in a value was run"; failed=1; }

# Taken, and given on: the AppStream record names it.
for value in autore@example.org 'nome.cognome+calbirex_1%x@posta-1.example.org' a@b; do
  if configure "$value" &&
     grep -qF "<update_contact>$value</update_contact>" "$work/build/app/desktop/org.example.calbirex.metainfo.xml"; then
    echo "ok   [$value] taken"
  else
    echo "FAIL [$value] not taken:"
    sed 's/^/     /' "$work/err"
    failed=1
  fi
done
exit $failed
