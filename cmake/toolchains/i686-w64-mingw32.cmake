# Windows, 32-bit, with MinGW-w64 (-posix). Usage:
#   cmake -S . -B build-windows/i686-w64-mingw32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
set(CALBIREX_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
