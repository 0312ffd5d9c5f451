// The decoder on arbitrary bytes, read as code streams one after another with
// one table shared by all of them, as the archive walk reads its members.
//
// Beyond surviving any input: the decoder must always move on, never read
// past the input, and give a stream that begins with CLEAR exactly the result
// that a fresh table gives it, whatever the streams before it left behind.
#include <memory>
#include <span>

#include "codec/memory_codec.h"
#include "fuzz_target.h"

namespace {

using fuzz::require;
using Bytes = std::vector<std::uint8_t>;

// CLEAR (256) in the first nine bits, least significant bit first.
bool beginsWithClear(std::span<const std::uint8_t> stream) {
  return stream.size() >= 2 && stream[0] == 0x00 && (stream[1] & 1) == 1;
}

// A second table, reset before each stream: reset() is cheap, while building
// a table for every stream would take most of the fuzzing time.
Bytes decodeOnResetTable(std::span<const std::uint8_t> stream, lzw::DecodeResult& result) {
  static auto* table = new lzw::CodeTable;
  table->reset();
  Bytes output;
  lzw::ByteReader input(stream);
  lzw::ByteWriter writer(lzw::appendToVector, &output);
  result = lzw::decodeStream(*table, input, writer);
  writer.flush();
  return output;
}

void requireSameAsWithFreshTable(std::span<const std::uint8_t> stream, const Bytes& output,
                                 const lzw::DecodeResult& result) {
  lzw::DecodeResult fresh;
  const Bytes freshOutput = decodeOnResetTable(stream, fresh);
  require(freshOutput == output, "a stream that begins with CLEAR decodes alike on any table");
  require(fresh.damaged == result.damaged && fresh.endTookFreshByte == result.endTookFreshByte,
          "a stream that begins with CLEAR ends alike on any table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input starts from a constructed table, as a run of the tool does, so
  // that every finding replays on its own.
  static auto* table = new lzw::CodeTable;
  table->reset();
  const std::span<const std::uint8_t> whole(data, size);
  lzw::ByteReader input(whole);
  while (input.position() < size) {
    const std::size_t start = input.position();
    Bytes output;
    lzw::ByteWriter writer(lzw::appendToVector, &output);
    const lzw::DecodeResult result = lzw::decodeStream(*table, input, writer);
    writer.flush();
    const std::size_t end = input.position();
    require(start < end && end <= size, "the decoder reads on and stays inside the input");
    const auto stream = whole.subspan(start, end - start);
    if (beginsWithClear(stream)) requireSameAsWithFreshTable(stream, output, result);
    if (result.endTookFreshByte) input.unget();
  }
  return 0;
}
