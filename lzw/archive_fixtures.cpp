// Test helper, built only with the tests. Nothing in the system writes entry
// archives, so the CLI suite assembles them itself; this program supplies the
// parts that need the project's own codec.
//
//   archive_fixtures compress IN OUT     IN as one code stream
//   archive_fixtures boundary-input OUT  a pseudo-random input whose stream
//       ends with END exactly on a byte boundary while the decoder reads END
//       one bit wider, so decoding it takes one byte of whatever follows
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "codec/boundary_end_input.h"
#include "codec/memory_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int writeFile(const char* path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return 0;
  std::fprintf(stderr, "archive_fixtures: cannot write %s\n", path);
  return 1;
}

int writeBoundaryInput(const char* path) {
  const Bytes data = lzw::boundaryEndInput();
  if (data.empty()) {
    std::fprintf(stderr, "archive_fixtures: no byte-boundary END found\n");
    return 1;
  }
  return writeFile(path, data);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view verb = argc > 1 ? argv[1] : "";
  if (verb == "compress" && argc == 4) return writeFile(argv[3], lzw::encodeBytes(readFile(argv[2])));
  if (verb == "boundary-input" && argc == 3) return writeBoundaryInput(argv[2]);
  std::fprintf(stderr, "usage: archive_fixtures compress IN OUT | boundary-input OUT\n");
  return 2;
}
