# Shared by the Windows build scripts (sourced, not run).

# The checkout this file belongs to, and where the Windows builds go.
calbirex_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
calbirex_windows_build=${CALBIREX_WINDOWS_BUILD:-$calbirex_root/build-windows}
calbirex_triplets=(i686-w64-mingw32 x86_64-w64-mingw32)

# Installs whichever of the given Debian packages (name or name:arch) are missing.
calbirex_install=$calbirex_root/scripts/install-packages

# What cross-building needs (Wine comes with tests/windows/wine-env.sh).
calbirex_windows_build_packages=(cmake make dpkg-dev g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
                                 googletest)
