# A compiler cache where one is installed: a second build of the same
# sources, in another folder or after `make clean`, then takes seconds.
# A launcher given on the command line or in the environment wins.
find_program(UAKM_CCACHE ccache)
if(UAKM_CCACHE)
  foreach(language C CXX)
    if(NOT CMAKE_${language}_COMPILER_LAUNCHER)
      set(CMAKE_${language}_COMPILER_LAUNCHER ${UAKM_CCACHE})
    endif()
  endforeach()
endif()
