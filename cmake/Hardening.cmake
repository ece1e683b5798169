# Every Linux build hardened as Debian hardens its packages (dpkg-buildflags, hardening=+all):
# a stack protector, fortified C library calls, a position-independent executable, relocations
# read-only and bound at start (RELRO, BIND_NOW); and stack clash and control-flow protection
# where the compiler has them. The first ones in the Release and RelWithDebInfo builds
# (_FORTIFY_SOURCE needs the optimiser); the last two in every build, so that the Debian package,
# whose own flags come from dpkg-buildflags (Debian 12's have neither), gets them too.
# The sanitizer build has flags of its own and turns all of it off (scripts/sanitize).
option(CALBIREX_HARDENING "Harden the build (stack protector, fortify, PIE, RELRO, BIND_NOW)" ON)
if(NOT CALBIREX_HARDENING OR WIN32)  # the Windows builds: cmake/Windows.cmake
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(calbirex_optimised "$<CONFIG:Release,RelWithDebInfo>")
add_compile_options("$<${calbirex_optimised}:-fstack-protector-strong>"
                    "$<${calbirex_optimised}:-D_FORTIFY_SOURCE=2>")
add_link_options("$<${calbirex_optimised}:LINKER:-z,relro>" "$<${calbirex_optimised}:LINKER:-z,now>")

check_cxx_compiler_flag(-fstack-clash-protection CALBIREX_HAS_STACK_CLASH_PROTECTION)
if(CALBIREX_HAS_STACK_CLASH_PROTECTION)
  add_compile_options(-fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection CALBIREX_HAS_CF_PROTECTION)
if(CALBIREX_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
