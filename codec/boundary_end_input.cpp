#include "boundary_end_input.h"

#include <memory>
#include <random>

#include "memory_codec.h"

namespace lzw {

namespace {

using Bytes = std::vector<std::uint8_t>;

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
    if (table->nextCode() >= kCodeCount) {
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
  Bytes file = encodeBytes(input);
  const std::size_t streamSize = file.size();
  file.push_back(0x1A);
  auto table = std::make_unique<CodeTable>();
  ByteReader reader(file);
  Bytes output;
  ByteWriter writer(appendToVector, &output);
  const DecodeResult result = decodeStream(*table, reader, writer);
  writer.flush();
  return result.endTookFreshByte && !result.damaged && reader.position() == streamSize + 1 &&
         output == input;
}

}  // namespace

std::vector<std::uint8_t> boundaryEndInput() {
  Bytes data = pseudoRandomBytes(kSearchLength, kSeed);
  const std::size_t length = lengthEndingOnByteBoundary(data);
  data.resize(length);
  if (length == 0 || !decoderTakesOneByteMore(data)) return {};
  return data;
}

}  // namespace lzw
