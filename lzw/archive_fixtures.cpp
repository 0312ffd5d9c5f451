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
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "codec/memory_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lzw::CodeTable;

constexpr unsigned kSeed = 2018;
constexpr std::size_t kSearchLength = 256 * 1024;

// A 16-letter alphabet, so the table records strings of many lengths.
Bytes pseudoRandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>('a' + (random() >> 28));
  return bytes;
}

// The encoder ends with END exactly on a byte boundary, while the decoder
// wants one bit more, when the last data code is the 3839th after a CLEAR and
// an odd number of table-full CLEARs came before it. Every long input passes
// through that state, so the search is for the length at which to stop:
// this follows the encoder's code count byte by byte. Returns 0 if too short.
std::size_t lengthEndingOnByteBoundary(const Bytes& data) {
  auto table = std::make_unique<CodeTable>();
  int prevCode = -1;
  int codesSinceClear = 0;
  int fullTableClears = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const int found = table->find(prevCode, data[i]);
    if (found >= 0) {
      prevCode = found;
      continue;
    }
    ++codesSinceClear;
    if (table->nextCode() >= lzw::kCodeCount) {
      table->reset();
      ++fullTableClears;
      codesSinceClear = 0;
    } else {
      table->add(prevCode, data[i], found);
    }
    prevCode = data[i];
    // Stopping here makes prevCode the 3839th code, written before END.
    if (fullTableClears % 2 == 1 && codesSinceClear == 3838) return i + 1;
  }
  return 0;
}

// Checks the property with the real codec: decoding the stream followed by
// one more byte must end on that byte, with the input restored.
bool decoderTakesOneByteMore(const Bytes& input) {
  Bytes file = lzw::encodeBytes(input);
  const std::size_t streamSize = file.size();
  file.push_back(0x1A);
  auto table = std::make_unique<CodeTable>();
  lzw::ByteReader reader(file);
  Bytes output;
  lzw::ByteWriter writer(lzw::appendToVector, &output);
  const lzw::DecodeResult result = lzw::decodeStream(*table, reader, writer);
  writer.flush();
  return result.endTookFreshByte && !result.damaged && reader.position() == streamSize + 1 &&
         output == input;
}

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
  Bytes data = pseudoRandomBytes(kSearchLength, kSeed);
  const std::size_t length = lengthEndingOnByteBoundary(data);
  data.resize(length);
  if (length == 0 || !decoderTakesOneByteMore(data)) {
    std::fprintf(stderr, "archive_fixtures: no byte-boundary END found (seed %u)\n", kSeed);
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
