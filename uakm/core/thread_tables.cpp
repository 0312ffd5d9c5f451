/*
 * Hands out per-thread objects from threadObject, told apart by type and tag, and resets each
 * before use. walkStream decodes on this thread's decoding table and discards the output.
 * encodeContent encodes on a separate encoding table into a new vector.
 */
#include "uakm/core/thread_tables.h"

#include "codec/code_stream.h"
#include "codec/memory_codec.h"
#include "uakm/utilities/thread_objects.h"

namespace uakm {

namespace {

// Tags that keep a thread's decoding and encoding tables apart, as an
// encoding may run while a decoding is under way.
struct DecodingTable;
struct EncodingTable;
struct DecodingBuffer;

// Each distinct Tag gives each thread its own table; the tag types are only declared, never
// defined.
template <class Tag>
lzw::CodeTable& resetTable() {
  lzw::CodeTable& table = threadObject<lzw::CodeTable, Tag>();
  table.reset();
  return table;
}

// Discards each chunk of decoded output and returns true.
bool dropBytes(void*, const std::uint8_t*, std::size_t) { return true; }

}  // namespace

lzw::CodeTable& resetDecodingTable() { return resetTable<DecodingTable>(); }

std::vector<std::uint8_t>& emptyDecodingBuffer() {
  std::vector<std::uint8_t>& buffer = threadObject<std::vector<std::uint8_t>, DecodingBuffer>();
  buffer.clear();
  return buffer;
}

lzw::DecodeResult walkStream(std::span<const std::uint8_t> bytes) {
  lzw::ByteReader reader(bytes);
  lzw::ByteWriter writer(dropBytes, nullptr);
  return lzw::decodeStream(resetDecodingTable(), reader, writer);
}

std::vector<std::uint8_t> encodeContent(std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> stream;
  lzw::ByteReader reader(content);
  lzw::ByteWriter writer(lzw::appendToVector, &stream);
  lzw::encodeStream(resetTable<EncodingTable>(), reader, writer);
  writer.flush();
  return stream;
}

}  // namespace uakm
