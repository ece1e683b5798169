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

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

for tool in "$cmake" desktop-file-validate appstreamcli; do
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

# The program.
bin=$prefix/bin/calbirex
[[ -f $bin && -x $bin ]] || fail "program not installed as an executable at bin/calbirex"

# The icon: a 32x32 PNG in the hicolor theme.
icon=$prefix/share/icons/hicolor/32x32/apps/calbirex.png
if [[ ! -f $icon ]]; then
  fail "icon missing: share/icons/hicolor/32x32/apps/calbirex.png"
else
  signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  size=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  [[ $signature == 89504e470d0a1a0a ]] || fail "installed icon is not a PNG file"
  [[ $size == "0 0 0 32 0 0 0 32" ]] || fail "installed icon is not 32x32 (IHDR width/height bytes: $size)"
fi

# Validator output: errors always fail; warnings fail too, to keep the files clean.
validate() {
  local what=$1; shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  echo "--- $what: $*"
  [[ -n $out ]] && echo "$out"
  if [[ $status -ne 0 ]]; then
    fail "$what rejected (exit status $status)"
  elif grep -qiE '(^|[ :])(error|warning)[ :]|^[EW]:' <<<"$out"; then
    fail "$what reported problems"
  fi
}

# The desktop entry: the program asks for calbirex.desktop by name.
desktop=$prefix/share/applications/calbirex.desktop
if [[ ! -f $desktop ]]; then
  fail "desktop entry missing: share/applications/calbirex.desktop"
else
  validate "desktop entry" desktop-file-validate "$desktop"
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line=$(key Exec)
  exec_name=${exec_line%% *}
  [[ -f $prefix/bin/$exec_name ]] || fail "Exec=$exec_line does not name an installed program"
  icon_name=$(key Icon)
  [[ -f $prefix/share/icons/hicolor/32x32/apps/$icon_name.png ]] ||
    fail "Icon=$icon_name has no installed icon of that name"
  [[ $(key StartupWMClass) == Calbirex ]] ||
    fail "StartupWMClass is '$(key StartupWMClass)', the program's window class is Calbirex"
fi

# The AppStream record: one file, named after its id, launching the entry above.
shopt -s nullglob
records=("$prefix"/share/metainfo/*.metainfo.xml)
shopt -u nullglob
if [[ ${#records[@]} -ne 1 ]]; then
  fail "expected one share/metainfo/*.metainfo.xml, found ${#records[@]}"
else
  record=${records[0]}
  validate "AppStream record" appstreamcli validate --no-net "$record"
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$record" | head -n 1)
  [[ $(basename "$record") == "$id.metainfo.xml" ]] ||
    fail "$(basename "$record") does not match its component id '$id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$record")
  [[ -n $launchable && -f $prefix/share/applications/$launchable ]] ||
    fail "launchable '$launchable' is not an installed desktop entry"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed; installed files:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "install layout OK"
