#include "archive.h"

#include <cstdio>

namespace lzw {

int unpackArchive(CodeTable&, ByteReader&) {
  std::printf("Possible data corruption detected\n");
  return 1;
}

}  // namespace lzw
