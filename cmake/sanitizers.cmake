# Instrumented builds. Both options apply to every target, the libraries
# included, so that a fault anywhere is caught where it happens.
#
#   UAKM_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer; any report
#                  ends the program
#   UAKM_FUZZ      the same plus libFuzzer's coverage, and the fuzz targets
#                  (clang only)
option(UAKM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(UAKM_FUZZ "Build the libFuzzer targets (clang; implies UAKM_SANITIZE)" OFF)

if(UAKM_SANITIZE OR UAKM_FUZZ)
  set(uakm_sanitizers -fsanitize=address,undefined)
  add_compile_options(${uakm_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(${uakm_sanitizers})
endif()

if(UAKM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "UAKM_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
