# 32-bit Windows console programs, the form the tools ship in:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# Needs Debian's g++-mingw-w64-i686-posix.
set(UAKM_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
