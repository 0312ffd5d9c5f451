/*
 * Checks scanStream against the real decoder. Over sound, trailing, cut, corrupted and boundary
 * streams, both must agree on length, damage and endTookFreshByte. On hand-built streams the
 * scanner must also name the byte of each fault.
 */
#include "stream_scan.h"

#include <gtest/gtest.h>

#include <memory>

#include "codec/memory_codec.h"
#include "test_files.h"

namespace uakm {
namespace {

using namespace test_files;

// What the decoder itself says of the same bytes.
struct Decoded {
  std::uint64_t length;
  lzw::DecodeResult result;
};

// Runs the real decoder on a fresh table and collects its output. The reader's position afterwards
// is how many bytes the decoder took.
Decoded decode(const Bytes& bytes) {
  auto table = std::make_unique<lzw::CodeTable>();
  lzw::ByteReader reader(bytes);
  Bytes output;
  lzw::ByteWriter writer(lzw::appendToVector, &output);
  const lzw::DecodeResult result = lzw::decodeStream(*table, reader, writer);
  return {reader.position(), result};
}

// Each corner content gives four streams: as encoded, with text after END, without its last byte,
// and with a middle byte XORed with 0x5A. The boundary stream is then added alone and with one
// extra byte, and the empty input comes last.
std::vector<Bytes> streamsSoundAndDamaged() {
  std::vector<Bytes> streams;
  for (const Bytes& content : cornerContents()) {
    const Bytes stream = encoded(content);
    streams.push_back(stream);
    streams.push_back(concatenated({stream, text("after END")}));
    streams.push_back(Bytes(stream.begin(), stream.end() - 1));
    Bytes flipped = stream;
    flipped[flipped.size() / 2] ^= 0x5A;
    streams.push_back(flipped);
  }
  const Bytes boundary = encoded(boundaryContent());
  streams.push_back(boundary);
  streams.push_back(concatenated({boundary, Bytes{0x1A}}));
  streams.push_back(concatenated({boundary, Bytes{0x1B}}));
  streams.push_back(Bytes{});
  return streams;
}

TEST(StreamScan, AgreesWithTheDecoderOnEndAndDamage) {
  for (const Bytes& stream : streamsSoundAndDamaged()) {
    SCOPED_TRACE(stream.size());
    const StreamScan scan = scanStream(stream);
    const Decoded decoded = decode(stream);
    EXPECT_EQ(scan.length, decoded.length);
    EXPECT_EQ(scan.damaged(), decoded.result.damaged);
    EXPECT_EQ(scan.endTookFreshByte, decoded.result.endTookFreshByte);
  }
}

TEST(StreamScan, TellsWhichFaultAndWhere) {
  struct Case {
    const char* what;
    Bytes stream;
    std::optional<std::uint64_t> badCodeAt;
    std::optional<std::uint64_t> cutShortAt;
  };
  // Reading 9 bits least significant first, firstCodeTooHigh gives 256, then 258 from bit 9, which
  // is byte 1. aboveNextCode gives 256, 65, then 300 from bit 18, which is byte 2. The count is
  // still 258 there, since 65 as the first code added no entry.
  const Bytes ababa = encoded(text("ABABABA"));  // 00 83 08 11 48 30 20
  // CLEAR, then 258 as the first code.
  const Bytes firstCodeTooHigh{0x00, 0x05, 0x06, 0x04};
  // CLEAR, 65, then 300 where at most 258 can come.
  const Bytes aboveNextCode{0x00, 0x83, 0xB0, 0x0C, 0x08};
  const Case cases[] = {
      {"sound", ababa, std::nullopt, std::nullopt},
      {"cut before END", Bytes(ababa.begin(), ababa.begin() + 5), std::nullopt, 4},
      {"first code after CLEAR too high", firstCodeTooHigh, 1, std::nullopt},
      {"code above the next code", aboveNextCode, 2, std::nullopt},
      {"nothing at all", Bytes{}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StreamScan scan = scanStream(c.stream);
    EXPECT_EQ(scan.badCode ? std::optional(scan.badCode->offset) : std::nullopt, c.badCodeAt);
    EXPECT_EQ(scan.cutShort ? std::optional(scan.cutShort->offset) : std::nullopt, c.cutShortAt);
    EXPECT_EQ(scan.damaged(), decode(c.stream).result.damaged);
  }
}

// With nothing after it, the narrow END at the input's end is accepted. One zero byte after it
// lets END be read at full width, taking bit 0 of that byte.
TEST(StreamScan, NarrowEndAtTheEndOfTheInputIsSound) {
  const Bytes boundary = encoded(boundaryContent());
  const StreamScan scan = scanStream(boundary);
  EXPECT_FALSE(scan.damaged());
  EXPECT_EQ(scan.length, boundary.size());
  EXPECT_TRUE(scanStream(concatenated({boundary, Bytes{0}})).endTookFreshByte);
}

}  // namespace
}  // namespace uakm
