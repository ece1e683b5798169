# calbirex_add_gtests(<target> [TEST_PREFIX <prefix>] [ENVIRONMENT <var=value>...])
# Registers a GoogleTest program with CTest. Natively each case becomes its own test (its name
# after the prefix, where cases of the same name run in another program too); when
# cross-compiling, the program runs once under the emulator (one Wine start per program,
# not per case), and its own output names the failing cases.
include(GoogleTest)

function(calbirex_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "ENVIRONMENT")
  set(prefix)
  if(arg_TEST_PREFIX)
    set(prefix TEST_PREFIX ${arg_TEST_PREFIX})
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 600)
    if(arg_ENVIRONMENT)
      set_tests_properties(${target} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
  elseif(arg_ENVIRONMENT)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${prefix} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${prefix})
  endif()
endfunction()
