/*
 * Packs (width, code) pairs of the caller's choosing with the encoder's own writeCode, then emits
 * whatever partial byte is left.
 */
#include "packed_codes.h"

#include "code_stream.h"
#include "memory_codec.h"

namespace lzw {

std::vector<std::uint8_t> packCodes(const std::vector<std::pair<int, int>>& codes) {
  std::vector<std::uint8_t> stream;
  ByteWriter writer(appendToVector, &stream);
  std::int32_t buffer = 0, bitsUsed = 0;
  for (auto [width, code] : codes) writeCode(writer, buffer, bitsUsed, width, code);
  // Bits still held go out as one last byte.
  if (bitsUsed > 0) writer.put(static_cast<std::uint8_t>(buffer));
  writer.flush();
  return stream;
}

}  // namespace lzw
