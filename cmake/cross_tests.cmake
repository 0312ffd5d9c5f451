# Tests in a cross build. The host's GoogleTest libraries cannot be linked
# into foreign programs, so GoogleTest is built here from Debian's sources
# (libgtest-dev) with the cross compiler. Every test program then runs
# through CMAKE_CROSSCOMPILING_EMULATOR: Wine for a Windows build. Neither is
# needed for the programs themselves: without the sources the tests are left
# out, and without Wine they are built but cannot run here.

set(UAKM_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, built with the cross compiler")
if(NOT EXISTS ${UAKM_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(WARNING "GoogleTest sources not found in ${UAKM_GTEST_SOURCE_DIR} (Debian: libgtest-dev): "
                  "building the programs without the tests")
  set(UAKM_BUILD_TESTS OFF)
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${UAKM_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)

if(WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Debian's plain "wine" starts 32-bit programs; its 64-bit loader is not on
  # the PATH.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(wine_names wine64 wine)
  else()
    set(wine_names wine)
  endif()
  find_program(UAKM_WINE NAMES ${wine_names} PATHS /usr/lib/wine)
  if(NOT UAKM_WINE)
    message(STATUS "Wine not found: the tests are built but cannot run here")
    return()
  endif()
  # A Wine prefix of the build's own keeps the tests away from the user's
  # ~/.wine and from other builds.
  set(UAKM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${UAKM_WINE_PREFIX} WINEDEBUG=-all ${UAKM_WINE})

  # Setting up a prefix takes many seconds; doing it once before the tests
  # keeps the first test within its time limit. It is also the quickest proof
  # that this Wine can start programs of the build's word size at all.
  add_custom_command(OUTPUT ${UAKM_WINE_PREFIX}.ready
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
    COMMAND ${CMAKE_COMMAND} -E touch ${UAKM_WINE_PREFIX}.ready
    COMMENT "Setting up the Wine prefix ${UAKM_WINE_PREFIX}"
    VERBATIM)
  add_custom_target(wine_prefix DEPENDS ${UAKM_WINE_PREFIX}.ready)
endif()
