# Writes an assembler source that carries FILE as the resource TYPE / NAME /
# LANGUAGE, for uakm_embed_resource(). Run at build time whenever FILE
# changes; the source is written anew each time so that it is assembled again.
foreach(variable OUTPUT FILE TYPE NAME LANGUAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "resource_assembly.cmake needs -D${variable}=...")
  endif()
endforeach()

string(REPLACE "\\" "\\\\" quoted_file "${FILE}")
string(REPLACE "\"" "\\\"" quoted_file "${quoted_file}")

file(WRITE ${OUTPUT} "/* Generated from ${FILE}: resource ${TYPE} ${NAME}. */
        .section .rodata
.Ltype: .asciz \"${TYPE}\"
.Lname: .asciz \"${NAME}\"
        .balign 16
.Lbegin:
        .incbin \"${quoted_file}\"
.Lend:

/* The record that platform/resource_posix.cpp reads: type, name, language,
   first byte and end of the bytes, each the size of a pointer. */
        .section uakm_resources, \"aw\"
        .balign __SIZEOF_POINTER__
        .dc.a .Ltype, .Lname, ${LANGUAGE}, .Lbegin, .Lend

        .section .note.GNU-stack, \"\", %progbits
")
