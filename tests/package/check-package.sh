#!/usr/bin/env bash
# Tests the Debian package as a user gets it: installs the .deb into this system with
# apt-get, checks that the program, the desktop entry, the AppStream record and the icons
# are where a Linux desktop and a software centre look for them, starts the installed
# program on a private X desktop and checks one verdict, then purges the package and
# checks that none of its files remains.
# Changes the system: needs root (or sudo), and refuses to run when calbirex is already
# installed. Usage: check-package.sh <calbirex .deb>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
install=$here/../../scripts/install-packages

if [[ $# -ne 1 || ! -f $1 ]]; then
  echo "usage: $0 <calbirex .deb>" >&2
  exit 2
fi
deb=$(realpath -- "$1")

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
purge=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q purge calbirex)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok   $*"; }
installed() { dpkg-query -W -f='${db:Status-Abbrev}' calbirex 2>/dev/null | grep -q '^ii'; }
known() { dpkg-query -W calbirex >/dev/null 2>&1 && [[ $(dpkg-query -W -f='${db:Status-Abbrev}' calbirex) != un* ]]; }

for tool in desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || die "'$tool' not found (scripts/install-deps installs it)"
done
# appstreamcli compose, used only here.
"$install" appstream-compose >/dev/null || die "could not install appstream-compose"
[[ $(dpkg-deb -f "$deb" Package) == calbirex ]] || die "$deb is not the calbirex package"
! known || die "calbirex is already installed here; remove it first (apt-get purge calbirex)"

# --- install -------------------------------------------------------------------------

purged=0
cleanup() { ((purged)) || "${purge[@]}" >/dev/null 2>&1 || true; }
trap cleanup EXIT

started=$(date +%s)
"$install" "$deb" || die "apt-get install $deb failed"
installed || die "calbirex is not installed after apt-get install"
ok "apt-get install $(basename "$deb") ($(($(date +%s) - started)) s)"
mapfile -t owned < <(dpkg -L calbirex)

# --- where things are ----------------------------------------------------------------

bin=/usr/bin/calbirex
if [[ -f $bin && -x $bin ]]; then
  ok "$bin is an executable"
  [[ $(command -v calbirex) == "$bin" ]] || fail "calbirex on the PATH is '$(command -v calbirex)', not $bin"
  missing_libs=$(ldd "$bin" | grep 'not found' || true)
  [[ -z $missing_libs ]] && ok "every library it links is installed" ||
    fail "libraries missing for $bin: $missing_libs"
else
  fail "$bin missing or not executable"
fi

# Validator output: errors always fail; warnings fail too, to keep the files clean.
validate() {
  local what=$1; shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  [[ -n $out ]] && sed 's/^/     /' <<<"$out"
  if [[ $status -ne 0 ]]; then
    fail "$what rejected by $1 (exit status $status)"
  elif grep -qiE '(^|[ :])(error|warning)[ :]|^[EW]:' <<<"$out"; then
    fail "$what: $1 reported problems"
  else
    ok "$what passes $1"
  fi
}

desktop=/usr/share/applications/calbirex.desktop
if [[ -f $desktop ]]; then
  validate "$desktop" desktop-file-validate "$desktop"
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line=$(key Exec)
  [[ $(command -v "${exec_line%% *}") == "$bin" ]] || fail "Exec=$exec_line does not start $bin"
  icon_name=$(key Icon)
else
  fail "desktop entry missing: $desktop"
  icon_name=calbirex
fi

record=/usr/share/metainfo/org.example.calbirex.metainfo.xml
if [[ -f $record ]]; then
  validate "$record" appstreamcli validate --no-net --explain "$record"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$record")
  [[ -n $launchable && /usr/share/applications/$launchable -ef $desktop ]] ||
    fail "the record launches '$launchable', not the installed entry $desktop"
  stock_icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$record")
  [[ $stock_icon == "$icon_name" ]] || fail "the record's icon '$stock_icon' differs from the entry's '$icon_name'"
else
  fail "AppStream record missing: $record"
fi

# The icon theme: one PNG per size, of that size, and the scalable picture. A software
# centre wants one of at least 64 px.
before_icons=$failures
for size in 16 22 24 32 48 64 128 256; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  if [[ ! -f $png ]]; then
    fail "icon missing: $png"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [[ $signature == 89504e470d0a1a0a ]] || fail "$png is not a PNG file"
  [[ $dims == "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
    fail "$png is not ${size}x${size} (IHDR width/height bytes: $dims)"
done
svg=/usr/share/icons/hicolor/scalable/apps/$icon_name.svg
[[ -f $svg ]] && grep -q '<svg' "$svg" || fail "scalable icon missing or not SVG: $svg"
((failures > before_icons)) || ok "icons at 16 to 256 px and scalable in hicolor"

# What a software centre makes of it: appstreamcli compose builds the catalogue entry from
# the installed files as a distribution's catalogue builder does, and drops an application
# without an icon of at least 64 px.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-compose.XXXXXX")
files=()
for path in "${owned[@]}"; do [[ -f $path ]] && files+=("${path#/}"); done
tar -C / -cf - "${files[@]}" | tar -C "$scratch" -xf -
composed=$(appstreamcli compose --no-color --origin=calbirex --result-root="$scratch/out" --prefix=/usr \
             "$scratch" 2>&1) && status=0 || status=$?
sed -e 's/\x1b\[[0-9;]*m//g' -e 's/^/     /' <<<"$composed"
if [[ $status -ne 0 ]] || grep -qE '^ *[EW]: ' <<<"$composed"; then
  fail "appstreamcli compose rejected the installed files (exit status $status)"
elif [[ ! -f $scratch/out/usr/share/swcatalog/icons/calbirex/64x64/org.example.calbirex.png ]]; then
  fail "the software centre catalogue has no 64 px icon"
else
  ok "appstreamcli compose makes a catalogue entry with a 64 px icon"
fi
rm -rf -- "$scratch"

# --- the installed program runs ------------------------------------------------------

started=$(date +%s)
if python3 -B "$here/verdict.py" "$bin"; then
  ok "the installed program ran ($(($(date +%s) - started)) s)"
else
  fail "the installed program did not give its verdict"
fi

# --- purge ---------------------------------------------------------------------------

"${purge[@]}" >/dev/null || die "apt-get purge calbirex failed"
purged=1
! known || fail "dpkg still knows calbirex after the purge: $(dpkg-query -W -f='${db:Status-Abbrev}' calbirex)"
left=()
for path in "${owned[@]}"; do
  [[ -e $path || -L $path ]] || continue
  # A directory may stay when another package owns it or something else is in it.
  if [[ -d $path && ! -L $path ]] && { dpkg-query -S "$path" >/dev/null 2>&1 || [[ -n $(ls -A "$path") ]]; }; then
    continue
  fi
  left+=("$path")
done
if ((${#left[@]})); then
  fail "left behind by the purge: ${left[*]}"
else
  ok "apt-get purge calbirex removed all ${#owned[@]} paths the package had (shared directories stay)"
fi

if ((failures)); then
  echo "$failures check(s) of the installed package failed" >&2
  exit 1
fi
echo "installed package OK"
