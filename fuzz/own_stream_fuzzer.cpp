// The decoder's verdict on whether a stream is the encoder's own, held
// against the slow, sure way: encode what the stream decodes to and compare.
// The two must agree on every stream, and the decoder must always decide.
//
// The first byte says what the rest is. Even: arbitrary bytes, read as
// streams one after another on one table, as the archive walk reads its
// members, each judged with whatever follows it. Odd: content, stretched as
// bits 1 to 3 ask so that tables fill, whose encoder stream is judged as it
// is or, as bits 4 and 5 ask, with one bit flipped, a byte after it, or cut.
#include <span>

#include "codec/encoded_again.h"
#include "codec/memory_codec.h"
#include "fuzz_target.h"
#include "stretched_input.h"

namespace {

using fuzz::require;
using Bytes = std::vector<std::uint8_t>;

lzw::CodeTable& encodingTable() {
  static auto* table = new lzw::CodeTable;
  return *table;
}

// Judges the stream at the reader's position, and checks the verdict on
// `rest`, the bytes from there on. Returns the decoder's result.
lzw::DecodeResult requireSameVerdict(lzw::CodeTable& table, lzw::ByteReader& input,
                                     std::span<const std::uint8_t> rest) {
  Bytes output;
  lzw::ByteWriter writer(lzw::appendToVector, &output);
  const lzw::DecodeResult result = lzw::decodeAndJudgeStream(table, input, writer);
  writer.flush();
  require(result.own != lzw::OwnStream::cannotTell, "the decoder decides on every stream in memory");
  const auto again = lzw::encodedAgainLength(encodingTable(), output, rest);
  require((result.own == lzw::OwnStream::own) == again.has_value(),
          "the verdict is what encoding again says");
  require(!again || result.ownLength == *again, "an own stream is as long as the encoder's");
  return result;
}

void judgeStreamsInTurn(lzw::CodeTable& table, std::span<const std::uint8_t> whole) {
  lzw::ByteReader input(whole);
  while (input.position() < whole.size()) {
    const std::size_t start = input.position();
    const lzw::DecodeResult result = requireSameVerdict(table, input, whole.subspan(start));
    if (result.endTookFreshByte) input.unget();
  }
}

void judgeEncodersStream(lzw::CodeTable& table, std::uint8_t how, std::span<const std::uint8_t> content) {
  const Bytes longer = fuzz::stretched(content, how >> 1);
  if (!longer.empty()) content = longer;
  Bytes stream = lzw::encodedOnTable(encodingTable(), content);
  const std::size_t place = content.empty() ? 0 : content.back() * 131u + content.front();
  switch ((how >> 4) & 3) {
    case 1:
      stream[place / 8 % stream.size()] ^= static_cast<std::uint8_t>(1 << (place % 8));
      break;
    case 2:
      stream.push_back(static_cast<std::uint8_t>(place));
      break;
    case 3:
      stream.resize(place % stream.size());
      break;
    default:
      break;
  }
  lzw::ByteReader input(stream);
  const lzw::DecodeResult result = requireSameVerdict(table, input, stream);
  if (((how >> 4) & 3) == 0) require(result.own == lzw::OwnStream::own, "the encoder's stream is its own");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Each input starts from a reset table, so that every finding replays on
  // its own; within an input the streams share it.
  static auto* table = new lzw::CodeTable;
  table->reset();
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    judgeStreamsInTurn(*table, rest);
  } else {
    judgeEncodersStream(*table, data[0], rest);
  }
  return 0;
}
