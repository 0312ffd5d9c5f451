# uakm_version_resource(<target> DESCRIPTION <text>)
#
# On Windows, gives the program of <target> a version resource, which
# Explorer shows under Properties > Details: <text> as its description, the
# project's name, and the version of project() in CMakeLists.txt, the one
# that `uakm --version` prints. Elsewhere it does nothing.

if(WIN32)
  enable_language(RC)
endif()

function(uakm_version_resource target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 resource "" "DESCRIPTION" "")
  # The fixed part of the resource has four numbers; a missing one is 0.
  set(numbers)
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN numbers "," VERSION_NUMBERS)
  set(VERSION_TEXT ${PROJECT_VERSION})
  set(DESCRIPTION ${resource_DESCRIPTION})
  set(PRODUCT_NAME "TEX3-UAKM data tools")
  set(FILE_NAME $<TARGET_FILE_NAME:${target}>)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${script}.in @ONLY)
  # The file name is known only when the build is generated.
  file(GENERATE OUTPUT ${script} INPUT ${script}.in)
  # A library of its own keeps the C++ warning flags away from the resource compiler.
  add_library(${target}_version OBJECT ${script})
  target_link_libraries(${target} PRIVATE ${target}_version)
endfunction()
