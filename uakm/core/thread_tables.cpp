#include "uakm/core/thread_tables.h"

#include <memory>

#include "codec/code_stream.h"
#include "codec/memory_codec.h"

namespace uakm {

namespace {

lzw::CodeTable& resetTable(std::unique_ptr<lzw::CodeTable>& table) {
  if (!table) table = std::make_unique<lzw::CodeTable>();
  table->reset();
  return *table;
}

bool dropBytes(void*, const std::uint8_t*, std::size_t) { return true; }

}  // namespace

lzw::CodeTable& resetDecodingTable() {
  thread_local std::unique_ptr<lzw::CodeTable> table;
  return resetTable(table);
}

std::vector<std::uint8_t>& emptyDecodingBuffer() {
  thread_local std::vector<std::uint8_t> buffer;
  buffer.clear();
  return buffer;
}

lzw::DecodeResult walkStream(std::span<const std::uint8_t> bytes) {
  lzw::ByteReader reader(bytes);
  lzw::ByteWriter writer(dropBytes, nullptr);
  return lzw::decodeStream(resetDecodingTable(), reader, writer);
}

std::vector<std::uint8_t> encodeContent(std::span<const std::uint8_t> content) {
  thread_local std::unique_ptr<lzw::CodeTable> table;
  std::vector<std::uint8_t> stream;
  lzw::ByteReader reader(content);
  lzw::ByteWriter writer(lzw::appendToVector, &stream);
  lzw::encodeStream(resetTable(table), reader, writer);
  writer.flush();
  return stream;
}

}  // namespace uakm
