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
# What makes the Windows Installer packages (scripts/windows/make-msi).
calbirex_msi_packages=(wixl msitools)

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
