# 64-bit Windows build of the same sources. It is not shipped; it lets the
# Windows tests run under a 64-bit-only Wine where 32-bit programs cannot start.
# Needs Debian's g++-mingw-w64-x86-64-posix.
set(UAKM_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
