# Run as a script (cmake -P) at build time: writes OUTPUT, a C++ source that
# holds each of FILES (a ;-list, in FOLDER) as bytes, for
# uakm/viewer/page_files.h.
set(entries "")
set(arrays "")
set(index 0)
foreach(name ${FILES})
  file(READ ${FOLDER}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes} 0};\n")
  string(APPEND entries "    {\"${name}\", {reinterpret_cast<const char*>(kFile${index}), ${length}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by the build from uakm/viewer/page/; do not edit.
#include \"uakm/viewer/page_files.h\"

namespace uakm::viewer {

namespace {

${arrays}
const PageFile kPageFiles[] = {
${entries}};

}  // namespace

std::span<const PageFile> pageFiles() { return kPageFiles; }

}  // namespace uakm::viewer
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
