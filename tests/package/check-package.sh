#!/usr/bin/env bash
# Tests the Debian package as a user gets it: installs the .deb into this system with
# apt-get, checks that the program, the desktop entry, the AppStream record and the icons
# are where a Linux desktop and a software centre look for them and that the program is
# hardened (hardening-check), starts the installed program on a private X desktop and checks
# one verdict, then purges the package and checks that none of its files remains.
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

. "$here/../install/layout-checks.sh"
installed() { dpkg-query -W -f='${db:Status-Abbrev}' calbirex 2>/dev/null | grep -q '^ii'; }
known() { dpkg-query -W calbirex >/dev/null 2>&1 && [[ $(dpkg-query -W -f='${db:Status-Abbrev}' calbirex) != un* ]]; }

for tool in desktop-file-validate appstreamcli hardening-check python3; do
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

check_layout /usr
bin=/usr/bin/calbirex
if [[ -x $bin ]]; then
  [[ $(command -v calbirex) == "$bin" ]] || fail "calbirex on the PATH is '$(command -v calbirex)', not $bin"
  missing_libs=$(ldd "$bin" | grep 'not found' || true)
  if [[ -z $missing_libs ]]; then ok "every library $bin links is installed"; else fail "libraries missing for $bin: $missing_libs"; fi
  # Hardened as the project's own builds are (cmake/Hardening.cmake); without the control-flow
  # protection mark, which Debian 12's C library start files keep from any program (tests/CMakeLists.txt).
  if report=$(hardening-check --nocfprotection "$bin" 2>&1); then
    ok "hardening-check: PIE, stack protector, fortify, RELRO, BIND_NOW"
  else
    fail "hardening-check $bin failed:"$'\n'"$report"
  fi
fi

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
