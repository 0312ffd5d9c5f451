# Writes a resource script (.rc) that carries FILE as the resource TYPE /
# NAME / LANGUAGE, for uakm_embed_resource() on Windows. Run at build time
# whenever FILE changes; the script is written anew each time so that the
# resource compiler reads FILE again.
foreach(variable OUTPUT FILE TYPE NAME LANGUAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "resource_script.cmake needs -D${variable}=...")
  endif()
endforeach()

# A language id holds the primary language in its low ten bits and the
# sublanguage above them: 1029 is Czech (5), default sublanguage (1).
math(EXPR primary "${LANGUAGE} & 1023")
math(EXPR sublanguage "${LANGUAGE} >> 10")

string(REPLACE "\\" "\\\\" quoted_file "${FILE}")
string(REPLACE "\"" "\\\"" quoted_file "${quoted_file}")

file(WRITE ${OUTPUT} "/* Generated from ${FILE}: resource ${TYPE} ${NAME}. */
LANGUAGE ${primary}, ${sublanguage}
${NAME} ${TYPE} \"${quoted_file}\"
")
