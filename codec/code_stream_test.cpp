/*
 * Checks the codec against known bytes, against an unpacker that reads widths on its own schedule,
 * and against hand-packed code sequences from packCodes. Round trips go through encodeBytes and
 * decodeBytes. The stop-position tests drive decodeStream on a ByteReader directly, so the
 * reader's position after kEnd can be compared with the stream size, including when kEnd borrows a
 * byte from what follows.
 */
#include "code_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "memory_codec.h"
#include "packed_codes.h"

namespace lzw {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }

// Reads codes back with the encoder's width schedule, independently of the
// decoder: k-th code since kClear is 9 bits up to k = 255, then 10, 11, 12, 13.
std::vector<int> unpackCodes(const Bytes& stream) {
  std::vector<int> codes;
  std::uint64_t bitPos = 0;
  int sinceClear = 0;
  // Each width covers twice the codes of the one before: 255 codes at 9 bits, then 512 (256..767),
  // 1024 (768..1791) and 2048 (792..3839) before 13.
  auto widthFor = [](int k) { return k <= 255 ? 9 : k <= 767 ? 10 : k <= 1791 ? 11 : k <= 3839 ? 12 : 13; };
  for (;;) {
    // sinceClear is 0 only before the first code, the leading CLEAR, which is always 9 bits.
    const int width = sinceClear == 0 ? 9 : widthFor(sinceClear);
    // Stops before a partial code, so the zero fill bits or a cut stream never yield a code.
    if (bitPos + width > stream.size() * 8) break;
    int code = 0;
    for (int b = 0; b < width; ++b, ++bitPos) code |= ((stream[bitPos / 8] >> (bitPos % 8)) & 1) << b;
    codes.push_back(code);
    if (code == kEnd) break;
    // A CLEAR restarts the count at 1, so the code after it is taken as k = 1.
    sinceClear = code == kClear ? 1 : sinceClear + 1;
  }
  return codes;
}

Bytes pseudoRandomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  // A small alphabet with repeats, so strings of all lengths get recorded.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>('a' + random() % 7 + (random() % 97 == 0 ? 100 : 0));
  return bytes;
}

TEST(CodeStream, WorkedExampleEncodesAndDecodes) {
  const Bytes stream = encodeBytes(bytesOf("ABABABA"));
  // Seven bytes hold six 9-bit codes (54 bits plus 2 fill bits): CLEAR, A, B, 258 for AB, 260 for
  // ABA, then END.
  EXPECT_EQ(stream, (Bytes{0x00, 0x83, 0x08, 0x11, 0x48, 0x30, 0x20}));
  DecodeResult result;
  EXPECT_EQ(decodeBytes(stream, &result), bytesOf("ABABABA"));
  EXPECT_FALSE(result.damaged);
}

TEST(CodeStream, SmallInputsEncodeToKnownBytes) {
  // An empty input still gets CLEAR and END: 18 bits in three bytes. One byte adds a single code:
  // 27 bits in four bytes.
  EXPECT_EQ(encodeBytes({}), (Bytes{0x00, 0x03, 0x02}));
  EXPECT_EQ(encodeBytes(bytesOf("A")), (Bytes{0x00, 0x83, 0x04, 0x04}));
  DecodeResult result;
  EXPECT_TRUE(decodeBytes(Bytes{0x00, 0x03, 0x02}, &result).empty());
  EXPECT_FALSE(result.damaged);
}

TEST(CodeStream, AscendingBytesEndOneBitWiderOnTheDecoderSide) {
  Bytes input(255);
  for (int i = 0; i < 255; ++i) input[i] = static_cast<std::uint8_t>(i);
  const Bytes stream = encodeBytes(input);
  // CLEAR and 255 byte codes, all 9 bits, fill exactly 2304 bits (288 bytes). END in 9 or in 10
  // bits lands in the 290th byte either way, so the wider read still finds its bits.
  EXPECT_EQ(stream.size(), 290u);
  const std::vector<int> codes = unpackCodes(stream);
  ASSERT_EQ(codes.size(), 257u);
  EXPECT_EQ(codes.back(), kEnd);
  DecodeResult result;
  EXPECT_EQ(decodeBytes(stream, &result), input);
  EXPECT_FALSE(result.damaged);
}

TEST(CodeStream, LongRunRecordsEverLongerRuns) {
  const Bytes input(40000, 'x');
  const Bytes stream = encodeBytes(input);
  const std::vector<int> codes = unpackCodes(stream);
  // CLEAR, x, then 258 (xx), 259 (xxx), ... each one longer than the last.
  ASSERT_GE(codes.size(), 5u);
  EXPECT_EQ(codes[1], 'x');
  // With one repeated byte, each match is one longer than the last, so code i is 256 + i. The
  // bound leaves out the final match and END.
  for (std::size_t i = 2; i + 2 < codes.size(); ++i) EXPECT_EQ(codes[i], static_cast<int>(256 + i));
  EXPECT_EQ(decodeBytes(stream), input);
}

TEST(CodeStream, FullTableIsFollowedByClearAfterEvery7935thCode) {
  const Bytes input = pseudoRandomText(600000, 1);
  const Bytes stream = encodeBytes(input);
  const std::vector<int> codes = unpackCodes(stream);
  ASSERT_EQ(codes.back(), kEnd);
  int clears = 0;
  std::size_t lastClear = 0;
  for (std::size_t i = 1; i < codes.size(); ++i) {
    if (codes[i] != kClear) continue;
    // Consecutive CLEARs lie 7936 codes apart: the CLEAR itself and the 7935 data codes of one
    // full table.
    EXPECT_EQ(i - lastClear, 7936u) << "clear at code " << i;
    lastClear = i;
    ++clears;
  }
  EXPECT_GE(clears, 3);
  DecodeResult result;
  EXPECT_EQ(decodeBytes(stream, &result), input);
  EXPECT_FALSE(result.damaged);
}

TEST(CodeStream, RoundTripsVariedInputs) {
  std::mt19937 random(7);
  std::vector<Bytes> inputs = {pseudoRandomText(100000, 2), Bytes(70000, 0)};
  Bytes noise(300000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  inputs.push_back(noise);
  for (const Bytes& input : inputs) {
    DecodeResult result;
    EXPECT_EQ(decodeBytes(encodeBytes(input), &result), input);
    EXPECT_FALSE(result.damaged);
  }
}

TEST(CodeStream, TruncatedStreamDecodesItsCompleteCodesAndIsDamaged) {
  const Bytes input = pseudoRandomText(5000, 3);
  const Bytes stream = encodeBytes(input);
  const Bytes cut(stream.begin(), stream.begin() + stream.size() / 2);
  DecodeResult result;
  const Bytes decoded = decodeBytes(cut, &result);
  EXPECT_TRUE(result.damaged);
  ASSERT_LT(decoded.size(), input.size());
  // The cut keeps only a prefix, so the decoded bytes must be the input's start, and the missing
  // END marks the stream damaged.
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), input.begin()));
}

TEST(CodeStream, BadCodesDecodeAsDefinedAndAreDamage) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> codes;
    Bytes expected;
  };
  const Case cases[] = {
      // 300 lies above nextCode: the string of the previous code and its first byte.
      {"code above nextCode", {{9, kClear}, {9, 'A'}, {9, 300}, {9, kEnd}}, bytesOf("AAA")},
      // The first code after CLEAR names no recorded string.
      {"first code not a byte", {{9, kClear}, {9, 258}, {9, kEnd}}, Bytes{0xFF, 0xFF}},
      {"no END", {{9, kClear}, {9, 'A'}}, bytesOf("A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeResult result;
    // packCodes writes each (width, code) pair as given, so these streams hold codes the encoder
    // never writes.
    EXPECT_EQ(decodeBytes(packCodes(c.codes), &result), c.expected);
    EXPECT_TRUE(result.damaged);
  }
}

// Eight CLEARs, 255 single bytes and END, all 9 bits: END ends exactly on a
// byte boundary while the decoder, having grown to 10 bits, wants one more.
std::vector<std::pair<int, int>> endOnByteBoundaryCodes() {
  std::vector<std::pair<int, int>> codes(8, {9, kClear});
  for (int i = 0; i < 255; ++i) codes.push_back({9, i});
  codes.push_back({9, kEnd});
  return codes;
}

TEST(CodeStream, NarrowEndAtEndOfInputIsAProperEnd) {
  const Bytes stream = packCodes(endOnByteBoundaryCodes());
  // 264 codes of 9 bits make 2376 bits, exactly 297 bytes, so END ends on the byte boundary with
  // no fill bits.
  ASSERT_EQ(stream.size() * 8, (8 + 255 + 1) * 9u);
  DecodeResult result;
  EXPECT_EQ(decodeBytes(stream, &result).size(), 255u);
  EXPECT_FALSE(result.damaged);
  // With nothing after the stream, the narrow END at the very end is accepted: 255 bytes out, no
  // damage, no borrowed byte.
  EXPECT_FALSE(result.endTookFreshByte);
}

TEST(CodeStream, DecoderStopsRightAfterTheByteThatCompletesEnd) {
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t expectedPosition;
    bool freshByte;
  };
  const Bytes plain = encodeBytes(bytesOf("ABABABA"));
  const Bytes boundary = packCodes(endOnByteBoundaryCodes());
  // Nine 9-bit codes: the last byte holds only END's top bit, and it is the
  // stream's own byte, not one taken from what follows.
  const Bytes oneBitInLastByte = encodeBytes(bytesOf("ABCDEFG"));
  // 81 bits take 11 bytes: the ninth code's top bit is the only stream bit in the last byte,
  // followed by 7 fill bits.
  ASSERT_EQ(oneBitInLastByte.size() * 8, 9 * 9u + 7);
  const Case cases[] = {
      {"END inside the last byte", plain, plain.size(), false},
      {"END's top bit alone in the last byte", oneBitInLastByte, oneBitInLastByte.size(), false},
      {"END one bit wider, taken from the next byte", boundary, boundary.size() + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = c.stream;
    // Trailing bytes reveal where the decoder stops: one past the stream only in the boundary
    // case, where END's top bit comes from the 0x1A.
    file.insert(file.end(), {0x1A, 'E', 'A', 0x55});
    auto table = std::make_unique<CodeTable>();
    ByteReader reader(file);
    Bytes out;
    ByteWriter writer(appendToVector, &out);
    const DecodeResult result = decodeStream(*table, reader, writer);
    EXPECT_EQ(reader.position(), c.expectedPosition);
    EXPECT_EQ(result.endTookFreshByte, c.freshByte);
    EXPECT_FALSE(result.damaged);
  }
}

TEST(CodeStream, StreamWithoutClearUsesTheTableAsLeft) {
  // The table carries over between streams; each stream's CLEAR resets it.
  auto table = std::make_unique<CodeTable>();
  const Bytes first = encodeBytes(bytesOf("ABABAB"));
  // No CLEAR here: 258 means AB only because the first stream's table is still loaded, giving A
  // then AB after ABABAB.
  const Bytes second = packCodes({{9, 'A'}, {9, 258}, {9, kEnd}});
  Bytes out;
  ByteWriter writer(appendToVector, &out);
  ByteReader firstReader(first), secondReader(second);
  decodeStream(*table, firstReader, writer);
  const DecodeResult result = decodeStream(*table, secondReader, writer);
  writer.flush();
  EXPECT_EQ(out, bytesOf("ABABABAAB"));
  EXPECT_FALSE(result.damaged);
}

}  // namespace
}  // namespace lzw
