# Warning flags for the project's own targets.
function(uakm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(UAKM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One of the programs a user runs, in the build's bin folder.
function(uakm_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${UAKM_PROGRAM_DIR})
endfunction()

# A unit-test executable from the given sources, registered with CTest.
function(uakm_unit_tests target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  uakm_warnings(${target})
  # Under Wine the first program of a prefix starts Wine's own background
  # processes, which can hold the listing's output open well past the
  # default five seconds on a loaded machine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()
