# The Windows build (MinGW-w64, see cmake/toolchains): plain Win32 under the class library,
# no Qt, and static linking, so that each executable imports only Windows' own DLLs.
set(CALBIREX_BACKEND win32 CACHE STRING "Toolkit under the class library")

add_link_options(-static)

# Reproducible builds: the same sources give the same executable wherever and whenever they are
# built. No build path in the objects (__FILE__, debug information when a build adds it), no
# link time in the PE header (its time stamp stays zero).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
add_link_options(-Wl,--no-insert-timestamp)

# Hardening. A stack protector on every function with an array or an address taken, and
# MinGW-w64's fortified string and stdio functions (-D_FORTIFY_SOURCE=2), both through GCC's
# libssp, linked statically (-fstack-protector-strong at the link brings it; it draws the canary
# at start with ADVAPI32's CryptGenRandom, docs/performance.md). In the PE header: ASLR (--dynamicbase, with high entropy on x86_64), DEP (--nxcompat),
# terminal-server aware (--tsaware), and on i686 --no-seh: its exceptions are DWARF's, so the
# image registers no SEH handler (tests/windows/check-executable.sh checks both).
add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware)
if(CALBIREX_MINGW_TRIPLET MATCHES "^x86_64")
  add_link_options(-Wl,--high-entropy-va)
else()
  add_link_options(-Wl,--no-seh)
endif()

# Size: each function and datum in its own section, and the linker drops those nothing
# reaches; Release executables are linked stripped. (What keeps the executables small is
# what they use: no iostreams, no printf, see docs/performance.md.)
# -Os for Release: the program waits on its user and its one computation is a trial division
# of an int; -O2's and -O3's inlining and alignment only make the code larger (docs/performance.md).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections $<$<CONFIG:Release,MinSizeRel>:-s>)
# libjpeg is found in the triplet's deps prefix, where scripts/windows/build-libjpeg puts it.

# Google Benchmark is not cross-built: the benchmarks measure the Linux build.
set(CALBIREX_BUILD_BENCHMARKS OFF)

if(CALBIREX_BUILD_TESTS)
  # GoogleTest from Debian's sources, built for the target; find_package(GTest) then finds it.
  include(FetchContent)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
  FetchContent_MakeAvailable(GTest)
endif()
