# uakm_embed_resource(<target> FROM <executable target>
#                     TYPE <type> NAME <name> LANGUAGE <language id>)
#
# Carries the file of <executable target>, unchanged, inside <target> as a
# resource that platform/resource.h finds by type and name. <target> is built
# after the embedded program and relinked whenever that program changes.
#
# On Windows it is a real resource of the executable, compiled from a
# resource script (resource_script.cmake) that the build writes. On POSIX the
# bytes go in through an assembler source written at build time
# (resource_assembly.cmake), whose record lands in the "uakm_resources"
# section that platform/resource_posix.cpp walks.

if(WIN32)
  enable_language(RC)
  set(UAKM_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/resource_script.cmake)
  set(UAKM_RESOURCE_SUFFIX rc)
else()
  enable_language(ASM)
  set(UAKM_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/resource_assembly.cmake)
  set(UAKM_RESOURCE_SUFFIX S)
endif()

function(uakm_embed_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 resource "" "FROM;TYPE;NAME;LANGUAGE" "")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${resource_NAME}.${UAKM_RESOURCE_SUFFIX})
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND}
      -DOUTPUT=${source}
      -DFILE=$<TARGET_FILE:${resource_FROM}>
      -DTYPE=${resource_TYPE}
      -DNAME=${resource_NAME}
      -DLANGUAGE=${resource_LANGUAGE}
      -P ${UAKM_RESOURCE_SCRIPT}
    # Naming the target orders the builds and reruns this when its file changes.
    DEPENDS ${resource_FROM} ${UAKM_RESOURCE_SCRIPT}
    COMMENT "Embedding ${resource_FROM} in ${target} as ${resource_TYPE} ${resource_NAME}"
    VERBATIM)

  # A library of its own keeps the C++ warning flags away from the assembler
  # and the resource compiler.
  add_library(${target}_${resource_NAME} OBJECT ${source})
  target_link_libraries(${target} PRIVATE ${target}_${resource_NAME})
endfunction()
