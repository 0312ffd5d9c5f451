// Encode, then decode: every input must come back byte for byte from a sound
// stream, and the decoder must stop exactly after the stream, so that the
// archive walk finds the next header there.
//
// Short inputs never fill the table, so the first byte also asks for a longer
// input stretched out of the same bytes, which takes the encoder through its
// table-full CLEARs and all code widths.
#include <algorithm>
#include <span>

#include "codec/memory_codec.h"
#include "fuzz_target.h"
#include "stretched_input.h"

namespace {

using fuzz::require;
using Bytes = std::vector<std::uint8_t>;

// reset() is cheap, while building a table for every input would take most
// of the fuzzing time.
Bytes encodeOnResetTable(std::span<const std::uint8_t> input) {
  static auto* table = new lzw::CodeTable;
  table->reset();
  Bytes stream;
  lzw::ByteReader reader(input);
  lzw::ByteWriter writer(lzw::appendToVector, &stream);
  lzw::encodeStream(*table, reader, writer);
  writer.flush();
  return stream;
}

// The stream is followed by one more byte, as a member of an archive is by
// the next header; the decoder may take that byte only to complete END.
void requireRoundTrip(lzw::CodeTable& table, std::span<const std::uint8_t> input) {
  Bytes file = encodeOnResetTable(input);
  const std::size_t streamSize = file.size();
  require(streamSize >= 3 && file[0] == 0x00, "a stream begins with CLEAR, never like an archive");
  file.push_back(0x1A);

  Bytes output;
  lzw::ByteReader reader(file);
  lzw::ByteWriter writer(lzw::appendToVector, &output);
  const lzw::DecodeResult result = lzw::decodeStream(table, reader, writer);
  writer.flush();
  require(!result.damaged, "the encoder's stream is sound");
  require(std::ranges::equal(output, input), "decoding gives back the input");
  require(reader.position() == streamSize + (result.endTookFreshByte ? 1 : 0),
          "the decoder stops right after END");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decoding shares one table, as the members of an archive do; every stream
  // begins with CLEAR, so what the last one left must not matter.
  static auto* table = new lzw::CodeTable;
  const std::span<const std::uint8_t> input(data, size);
  requireRoundTrip(*table, input);
  if (size > 0) requireRoundTrip(*table, fuzz::stretched(input, data[0]));
  return 0;
}
