# Shared by the Windows build scripts (sourced, not run).

# The checkout this file belongs to, and where the Windows builds go.
calbirex_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
calbirex_windows_build=${CALBIREX_WINDOWS_BUILD:-$calbirex_root/build-windows}
calbirex_triplets=(i686-w64-mingw32 x86_64-w64-mingw32)

# Installs whichever of the given Debian packages (name or name:arch) are missing.
calbirex_install=$calbirex_root/scripts/install-packages

# What cross-building needs.
calbirex_windows_build_packages=(cmake make dpkg-dev g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
                                 googletest)
# What the Windows tests read the executables' resources with.
calbirex_windows_test_packages=(libimage-exiftool-perl icoutils)
# Wine, 64- and 32-bit (tests/windows/wine-env.sh install). The i386 packages bring ~80 amd64
# libraries, libc6 among them, to matching versions: an upgrade that must come before any build.
calbirex_wine_packages=(wine wine64 fonts-wine qemu-user wine32:i386 wine32-preloader:i386)
# What makes the Windows Installer packages (scripts/windows/make-msi), and signs them and the
# programs (scripts/package-windows).
calbirex_msi_packages=(wixl msitools osslsigncode)

# What the Windows builds were made with, one line each: the cross-compilers' and the MSI tools'
# packages with their versions, and each libjpeg build's stamp and checksum. Two builds made with
# the same lines were made in the same environment.
calbirex_windows_environment() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' 'g++-mingw-w64-*' \
    'gcc-mingw-w64-*' 'binutils-mingw-w64-*' 'mingw-w64-*' wixl msitools 2>/dev/null |
    awk '$1 == "ii" { print $2, $3 }' | sort
  local triplet lib
  for triplet in "${calbirex_triplets[@]}"; do
    lib=$calbirex_windows_build/deps/$triplet
    if [ -f "$lib/.calbirex-libjpeg" ]; then
      echo "libjpeg $triplet: $(cat "$lib/.calbirex-libjpeg") $(sha256sum <"$lib/lib/libjpeg.a" | cut -d' ' -f1)"
    else
      echo "libjpeg $triplet: not built"
    fi
  done
}

# The commit's time, which dates every built file and the signatures: SOURCE_DATE_EPOCH, else
# the last commit's time, else the newest debian/changelog entry's.
calbirex_source_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif git -C "$calbirex_root" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    git -C "$calbirex_root" log -1 --format=%ct
  else
    dpkg-parsechangelog -l "$calbirex_root/debian/changelog" -S Timestamp
  fi
}

# Signing: on when CALBIREX_SIGN_CERT (a PEM certificate, or its chain) and CALBIREX_SIGN_KEY
# (its PEM key) are both set; one without the other is a mistake, said and refused.
calbirex_signing() {
  if [ -n "${CALBIREX_SIGN_CERT:-}" ] && [ -n "${CALBIREX_SIGN_KEY:-}" ]; then
    return 0
  elif [ -n "${CALBIREX_SIGN_CERT:-}${CALBIREX_SIGN_KEY:-}" ]; then
    echo "signing needs both CALBIREX_SIGN_CERT and CALBIREX_SIGN_KEY" >&2
    exit 2
  fi
  return 1
}

# Signs a Windows file (.exe or .msi) with Authenticode, osslsigncode: <in> <out> <epoch>.
# The signing time is the epoch given, so the same file and key sign into the same bytes; an
# RFC 3161 timestamp from CALBIREX_SIGN_TIMESTAMP_URL, only when that is set, is not reproducible.
calbirex_sign() {
  local timestamp=()
  [ -z "${CALBIREX_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$CALBIREX_SIGN_TIMESTAMP_URL")
  osslsigncode sign -certs "$CALBIREX_SIGN_CERT" -key "$CALBIREX_SIGN_KEY" -h sha256 -n Calbirex \
    -time "$3" "${timestamp[@]}" -in "$1" -out "$2" >/dev/null ||
    { echo "osslsigncode could not sign $1" >&2; exit 1; }
}
