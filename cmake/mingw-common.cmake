# Shared part of the MinGW-w64 toolchain files: the including file sets
# UAKM_MINGW_TRIPLE (for example i686-w64-mingw32) first.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${UAKM_MINGW_TRIPLE})

# The posix thread model: GoogleTest needs std::mutex, which the win32 model
# lacks. With static linking its thread library ends up inside the .exe.
set(CMAKE_C_COMPILER ${UAKM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UAKM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${UAKM_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot only; build tools
# (python3, windres) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${UAKM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A user gets the .exe alone: the C and C++ runtimes are linked in, so no
# MinGW DLL has to travel with it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
