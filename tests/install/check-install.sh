#!/usr/bin/env bash
# Installs a finished build into a scratch prefix and checks the result: the
# program, its icon, the desktop entry and the AppStream record are where a
# Linux desktop looks for them, fit together, and pass the freedesktop.org and
# AppStream validators.
# Usage: check-install.sh <build dir> <scratch dir>
# The scratch dir is emptied first and removed at the end.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <build dir> <scratch dir>" >&2
  exit 2
fi
build=$1
stage=$2
cmake=${CMAKE:-cmake}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/layout-checks.sh"

for tool in "$cmake" desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || die "'$tool' not found (Debian packages: cmake, desktop-file-utils, appstream)"
done
[[ -f $build/cmake_install.cmake ]] || die "'$build' is not a configured build directory"

rm -rf -- "$stage"
trap 'rm -rf -- "$stage"' EXIT
mkdir -p -- "$stage"
prefix=$stage/prefix

# DESTDIR would put the files somewhere else than the prefix.
DESTDIR= "$cmake" --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1 || {
  cat "$stage/install.log" >&2
  die "cmake --install failed"
}

check_layout "$prefix"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed; installed files:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "install layout OK"
