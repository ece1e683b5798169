# Cross-compiling for Windows with Debian's MinGW-w64 (the -posix GCC, which has std::thread
# and std::mutex). Included by the per-triplet files, which set CALBIREX_MINGW_TRIPLET.
#
# Libraries built for the triplet (libjpeg, see scripts/windows/build-libjpeg) live in a
# deps prefix: CALBIREX_WINDOWS_DEPS, or build-windows/deps/<triplet> beside this checkout.
# Tests run under Wine through tests/windows/wine-env.sh, CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1) # Windows 7 and later

set(_triplet ${CALBIREX_MINGW_TRIPLET})
if(_triplet MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()

set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

get_filename_component(_checkout "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT CALBIREX_WINDOWS_DEPS)
  if(DEFINED ENV{CALBIREX_WINDOWS_DEPS})
    set(CALBIREX_WINDOWS_DEPS "$ENV{CALBIREX_WINDOWS_DEPS}")
  else()
    set(CALBIREX_WINDOWS_DEPS "${_checkout}/build-windows/deps/${_triplet}")
  endif()
endif()
# try_compile projects read this file again: hand them the same prefix.
set(ENV{CALBIREX_WINDOWS_DEPS} "${CALBIREX_WINDOWS_DEPS}")

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} "${CALBIREX_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine: wine64 for x86_64, the 32-bit loader (through qemu-user
# where the kernel runs no i386 code) for i686.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_checkout}/tests/windows/wine-env.sh;run;${_triplet}")
