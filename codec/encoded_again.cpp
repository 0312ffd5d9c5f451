/*
 * Tells whether a stream begins with exactly the bytes the encoder writes for some content.
 * encodedOnTable resets the table and encodes the content into a vector. encodedAgainLength checks
 * that the stream starts with those bytes and returns their count, or nothing.
 */
#include "encoded_again.h"

#include <algorithm>

#include "code_stream.h"
#include "memory_codec.h"

namespace lzw {

std::vector<std::uint8_t> encodedOnTable(CodeTable& table, std::span<const std::uint8_t> content) {
  table.reset();
  std::vector<std::uint8_t> stream;
  ByteReader reader(content);
  ByteWriter writer(appendToVector, &stream);
  encodeStream(table, reader, writer);
  writer.flush();
  return stream;
}

std::optional<std::size_t> encodedAgainLength(CodeTable& table, std::span<const std::uint8_t> content,
                                              std::span<const std::uint8_t> stream) {
  const std::vector<std::uint8_t> fresh = encodedOnTable(table, content);
  if (fresh.size() > stream.size() || !std::equal(fresh.begin(), fresh.end(), stream.begin())) return std::nullopt;
  return fresh.size();
}

}  // namespace lzw
