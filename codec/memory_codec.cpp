/*
 * Lets tools and tests encode or decode whole buffers in memory. Each call puts a new code table
 * on the heap, reads the span through a ByteReader, and collects output through a ByteWriter whose
 * sink appends to a local vector.
 */
#include "memory_codec.h"

#include <memory>

namespace lzw {

bool appendToVector(void* vector, const std::uint8_t* bytes, std::size_t count) {
  // This sink always returns true, so appending never reports a failure to the writer.
  auto& out = *static_cast<std::vector<std::uint8_t>*>(vector);
  out.insert(out.end(), bytes, bytes + count);
  return true;
}

std::vector<std::uint8_t> encodeBytes(std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> stream;
  auto table = std::make_unique<CodeTable>();
  ByteReader reader(input);
  ByteWriter writer(appendToVector, &stream);
  encodeStream(*table, reader, writer);
  // Flushing before returning moves into the vector whatever the writer still holds.
  writer.flush();
  return stream;
}

std::vector<std::uint8_t> decodeBytes(std::span<const std::uint8_t> stream, DecodeResult* result) {
  std::vector<std::uint8_t> output;
  auto table = std::make_unique<CodeTable>();
  ByteReader reader(stream);
  ByteWriter writer(appendToVector, &output);
  const DecodeResult decoded = decodeStream(*table, reader, writer);
  writer.flush();
  // The result pointer may be null, in which case the verdict is dropped.
  if (result) *result = decoded;
  return output;
}

}  // namespace lzw
