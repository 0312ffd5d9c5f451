// What the decoder tells besides the bytes: where the stream ends, which
// faults it met and where, and whether the stream is the encoder's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>

#include "boundary_end_input.h"
#include "code_stream.h"
#include "encoded_again.h"
#include "memory_codec.h"
#include "packed_codes.h"

namespace lzw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::pair<int, int>>;

// Copies each character of the text as one byte, with no terminating zero.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes the stream by value, so the caller's bytes stay untouched, and returns it with `after`
// appended.
Bytes followedBy(Bytes stream, const Bytes& after) {
  stream.insert(stream.end(), after.begin(), after.end());
  return stream;
}

// Hands the bytes out `chunk` at a time, so that codes straddle the reader's
// windows.
struct Chunks {
  // Held by reference, so a Chunks must not outlive the bytes it hands out.
  const Bytes& bytes;
  std::size_t chunk;
  std::size_t next = 0;
};

// Reader callback that copies the least of chunk, capacity and the bytes still left, then advances
// next. Once every byte is out it returns 0. For example, 10 bytes with chunk 3 come out as 3, 3,
// 3, 1, then 0.
std::ptrdiff_t fillFromChunks(void* source, std::uint8_t* buffer, std::size_t capacity) {
  auto& chunks = *static_cast<Chunks*>(source);
  const std::size_t count = std::min({chunks.chunk, capacity, chunks.bytes.size() - chunks.next});
  std::copy_n(chunks.bytes.begin() + static_cast<std::ptrdiff_t>(chunks.next), count, buffer);
  chunks.next += count;
  return static_cast<std::ptrdiff_t>(count);
}

struct Decoded {
  Bytes output;
  DecodeResult result;
  std::uint64_t position;  // where the reader stands afterwards
};

// Decodes the whole stream through a reader fed by fillFromChunks and returns the output, the
// verdict and the reader's final position. The default chunk hands out as much as the reader's
// buffer takes at once.
Decoded decodeJudged(const Bytes& stream, std::size_t chunk = kIoBufferSize) {
  Chunks chunks{stream, chunk};
  ByteReader reader(fillFromChunks, &chunks);
  Decoded decoded;
  ByteWriter writer(appendToVector, &decoded.output);
  // A fresh table for each call, so nothing carries over from one decode to the next.
  auto table = std::make_unique<CodeTable>();
  decoded.result = decodeAndJudgeStream(*table, reader, writer);
  // Flushes before returning; without it, bytes still buffered in the writer would be missing from
  // output.
  writer.flush();
  decoded.position = reader.position();
  return decoded;
}

// Builds at least size bytes of words chosen by a fixed seed, so each run gives the same text. The
// last word can overshoot size by up to its own length.
Bytes wordsText(std::size_t size, unsigned seed) {
  static const char* const words[] = {"code ", "table ", "stream ", "the ", "of ", "\n", "a "};
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < size) {
    // Picks one of the seven words by random() modulo their count and copies it up to its
    // terminator.
    for (const char* c = words[random() % std::size(words)]; *c; ++c) bytes.push_back(static_cast<std::uint8_t>(*c));
  }
  return bytes;
}

// Contents that take the codec into its corners: nothing, a code equal to
// nextCode, the width growing before END, a long run, tables that fill up,
// and END on a byte boundary while the decoder reads it one bit wider.
std::vector<Bytes> cornerContents() {
  Bytes ascending;
  // Byte values 0 through 254, which is 255 bytes; the loop stops before 255.
  for (int byte = 0; byte < 255; ++byte) ascending.push_back(static_cast<std::uint8_t>(byte));
  return {Bytes{}, bytesOf("A"), bytesOf("ABABABA"), ascending, Bytes(3000, 'x'), wordsText(200000, 4),
          boundaryEndInput()};
}

struct Fault {
  std::uint64_t offset;
  std::string what;
};

// Turns a fault into its offset and description text so that cases compare plain values. No fault
// stays no fault.
std::optional<Fault> seen(const std::optional<StreamFault>& fault) {
  if (!fault) return std::nullopt;
  return Fault{fault->offset, describe(*fault)};
}

// Each case is decoded in one-byte chunks and in full-buffer chunks, so the reported faults and
// offsets must not depend on where the reader's windows fall.
TEST(DecodeStream, TellsWhichFaultAndWhere) {
  struct Case {
    const char* what;
    Bytes stream;
    std::optional<Fault> badCode;
    std::optional<Fault> cutShort;
  };
  const Bytes ababa = encodeBytes(bytesOf("ABABABA"));  // 00 83 08 11 48 30 20
  const Case cases[] = {
      {"sound", ababa, std::nullopt, std::nullopt},
      {"cut before END", Bytes(ababa.begin(), ababa.begin() + 5), std::nullopt, Fault{4, "stream ends before END"}},
      {"first code after CLEAR too high", packCodes({{9, kClear}, {9, 258}, {9, kEnd}}),
       Fault{1, "first code after CLEAR at 258 or above (258)"}, std::nullopt},
      {"code above the next code", packCodes({{9, kClear}, {9, 'A'}, {9, 300}, {9, kEnd}}),
       Fault{2, "bad code 300 above the table's next code 258"}, std::nullopt},
      {"only the first bad code", packCodes({{9, kClear}, {9, 'A'}, {9, 300}, {9, 400}, {9, kEnd}}),
       Fault{2, "bad code 300 above the table's next code 258"}, std::nullopt},
      {"no CLEAR and a code above the table", packCodes({{9, 300}, {9, kEnd}}),
       Fault{0, "first code after CLEAR at 258 or above (300)"}, std::nullopt},
      {"a bad code, then cut", packCodes({{9, kClear}, {9, 'A'}, {9, 300}}),
       Fault{2, "bad code 300 above the table's next code 258"}, Fault{3, "stream ends before END"}},
      {"nothing at all", Bytes{}, std::nullopt, Fault{0, "stream ends before END"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, kIoBufferSize}) {
      SCOPED_TRACE(std::string(c.what) + ", read in chunks of " + std::to_string(chunk));
      const DecodeResult result = decodeJudged(c.stream, chunk).result;
      const auto badCode = seen(result.badCode);
      const auto cutShort = seen(result.cutShort);
      // Checks presence first. Offsets and texts are compared only when both sides have a fault,
      // since a mismatch in presence has already failed.
      EXPECT_EQ(badCode.has_value(), c.badCode.has_value());
      EXPECT_EQ(cutShort.has_value(), c.cutShort.has_value());
      if (badCode && c.badCode) {
        EXPECT_EQ(badCode->offset, c.badCode->offset);
        EXPECT_EQ(badCode->what, c.badCode->what);
      }
      if (cutShort && c.cutShort) {
        EXPECT_EQ(cutShort->offset, c.cutShort->offset);
        EXPECT_EQ(cutShort->what, c.cutShort->what);
      }
      // damaged must be set exactly when either fault is expected, and never otherwise.
      EXPECT_EQ(result.damaged, c.badCode || c.cutShort);
    }
  }
}

// For each corner content, four variants are decoded in 3-byte and in full chunks: the sound
// stream, bytes after END, the last byte dropped, and a middle byte changed. Whatever the damage,
// length must equal where the reader stopped.
TEST(DecodeStream, LengthIsWhereTheReaderStopsAndDamageIsAFault) {
  for (const Bytes& content : cornerContents()) {
    const Bytes stream = encodeBytes(content);
    SCOPED_TRACE(stream.size());
    Bytes flipped = stream;
    // Changes the middle byte, at index 3 of a 7-byte stream, so that the damage falls among the
    // codes.
    flipped[flipped.size() / 2] ^= 0x5A;
    const Bytes variants[] = {stream, followedBy(stream, bytesOf("after END")),
                              Bytes(stream.begin(), stream.end() - 1), flipped};
    for (const Bytes& variant : variants) {
      for (const std::size_t chunk : {std::size_t{3}, kIoBufferSize}) {
        const Decoded decoded = decodeJudged(variant, chunk);
        EXPECT_EQ(decoded.result.length, decoded.position);
        EXPECT_EQ(decoded.result.damaged, decoded.result.badCode || decoded.result.cutShort);
      }
    }
    // The sound stream is undamaged and its length is the whole stream. The cut stream reports
    // cutShort, and its length covers every byte the reader was given.
    const DecodeResult whole = decodeJudged(stream).result;
    EXPECT_FALSE(whole.damaged);
    EXPECT_EQ(whole.length, stream.size());
    const DecodeResult cut = decodeJudged(variants[2]).result;
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.length, variants[2].size());
  }
}

TEST(DecodeStream, NarrowEndAtTheEndOfTheInputIsSound) {
  const Bytes boundary = encodeBytes(boundaryEndInput());
  // Needs more than three bytes, so the stream holds codes beyond CLEAR and END.
  ASSERT_GT(boundary.size(), 3u);
  const DecodeResult alone = decodeJudged(boundary).result;
  EXPECT_FALSE(alone.damaged);
  EXPECT_EQ(alone.length, boundary.size());
  // With a byte after it whose bit 0 is clear, the END read one bit wider runs into that byte; the
  // result stays sound, reports endTookFreshByte, and counts the byte in length.
  const DecodeResult clearBitAfter = decodeJudged(followedBy(boundary, {0x1A})).result;
  EXPECT_FALSE(clearBitAfter.damaged);
  EXPECT_TRUE(clearBitAfter.endTookFreshByte);
  EXPECT_EQ(clearBitAfter.length, boundary.size() + 1);
  // With bit 0 set, what follows is no END.
  EXPECT_TRUE(decodeJudged(followedBy(boundary, {0x1B})).result.damaged);
}

// The codes of an encoder's stream with the widths the decoder reads them in.
Codes codesOf(const Bytes& stream) {
  Codes codes;
  std::uint64_t bit = 0;
  int nextCode = kFirstStringCode, width = 9;
  bool first = true;
  while (bit + width <= stream.size() * 8) {
    int code = 0;
    // Bit i of the code is bit (bit % 8) of byte bit / 8, so codes run across byte edges.
    for (int i = 0; i < width; ++i, ++bit) code |= ((stream[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back({width, code});
    if (code == kEnd) break;
    if (code == kClear) {
      nextCode = kFirstStringCode, width = 9, first = true;
      continue;
    }
    // The first code after a CLEAR adds no entry. Each later code adds one until nextCode reaches
    // kCodeCount.
    if (!first && nextCode < kCodeCount) ++nextCode;
    first = false;
    // Width grows once nextCode reaches 1 << width, with a cap of 13. For example, at nextCode 512
    // a 9-bit read moves to 10 bits.
    if (nextCode == 1 << width && width < 13) ++width;
  }
  return codes;
}

// Where the first table-full CLEAR stands in `codes`.
std::size_t firstFullClear(const Codes& codes) {
  // Starts at 1 to skip the leading CLEAR. It returns 0 when there is no other CLEAR, which the
  // callers' ASSERT_GT then rejects.
  for (std::size_t i = 1; i < codes.size(); ++i) {
    if (codes[i].second == kClear) return i;
  }
  return 0;
}

// For each case the verdict must match. Encoding the output again must succeed exactly for own
// streams, and then its length must equal ownLength.
TEST(DecodeStream, JudgesWhetherTheStreamIsTheEncodersOwn) {
  struct Case {
    const char* what;
    Bytes stream;
    OwnStream expected;
  };
  const Bytes ababa = encodeBytes(bytesOf("ABABABA"));
  // This much word text fills the table, so the encoder writes a table-full CLEAR; the assertion
  // checks that the CLEAR comes after more than 7000 codes.
  const Bytes full = encodeBytes(wordsText(120000, 8));
  const Codes fullCodes = codesOf(full);
  const std::size_t clearAt = firstFullClear(fullCodes);
  ASSERT_GT(clearAt, 7000u);
  // One more single byte, in 13 bits, after the code that filled the table.
  Codes lateClear = fullCodes;
  // Inserting the code moves the CLEAR one code later than the point where the table filled.
  lateClear.insert(lateClear.begin() + static_cast<std::ptrdiff_t>(clearAt), {13, 'q'});
  Bytes setFillBit = encodeBytes({});  // 00 03 02: six fill bits in the last byte
  // Sets the top bit of the last byte, which is one of its fill bits, and leaves the codes
  // unchanged.
  setFillBit.back() |= 0x80;
  const Case cases[] = {
      {"own stream", ababa, OwnStream::own},
      {"own stream, bytes after it", followedBy(ababa, bytesOf("tail")), OwnStream::own},
      {"nothing but CLEAR and END", encodeBytes({}), OwnStream::own},
      {"table-full CLEARs", full, OwnStream::own},
      {"END read one bit wider, at the end of the input", encodeBytes(boundaryEndInput()), OwnStream::own},
      {"END written one bit wider than the encoder writes it",
       packCodes({{9, kClear}, {9, 'A'}, {10, kEnd}}), OwnStream::own},
      {"a pair recorded twice", packCodes({{9, kClear}, {9, 'A'}, {9, 'B'}, {9, 'A'}, {9, 'B'}, {9, kEnd}}),
       OwnStream::notOwn},
      {"no CLEAR first", packCodes({{9, 'A'}, {9, kEnd}}), OwnStream::notOwn},
      {"CLEAR twice first", packCodes({{9, kClear}, {9, kClear}, {9, 'A'}, {9, kEnd}}), OwnStream::notOwn},
      {"CLEAR before the table is full", packCodes({{9, kClear}, {9, 'A'}, {9, kClear}, {9, 'B'}, {9, kEnd}}),
       OwnStream::notOwn},
      {"CLEAR after the table is full", packCodes(lateClear), OwnStream::notOwn},
      {"a code one bit wider than read", packCodes({{9, kClear}, {10, 'A'}, {9, kEnd}}), OwnStream::notOwn},
      {"a fill bit set", setFillBit, OwnStream::notOwn},
      {"cut before END", Bytes(ababa.begin(), ababa.end() - 1), OwnStream::notOwn},
      {"a bad code", packCodes({{9, kClear}, {9, 'A'}, {9, 300}, {9, kEnd}}), OwnStream::notOwn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded decoded = decodeJudged(c.stream);
    EXPECT_EQ(decoded.result.own, c.expected);
    // Encodes the decoded output again on a fresh table and checks whether the stream begins with
    // exactly those bytes.
    const auto again = encodedAgainLength(*std::make_unique<CodeTable>(), decoded.output, c.stream);
    EXPECT_EQ(again.has_value(), c.expected == OwnStream::own);
    if (again) {
      EXPECT_EQ(decoded.result.ownLength, *again);
    }
  }
}

// The pairs (prefix code, byte) that decoding `codes` records after their
// last CLEAR, each code's string kept whole.
std::set<std::pair<int, int>> pairsRecorded(const Codes& codes) {
  std::vector<Bytes> strings;
  std::set<std::pair<int, int>> pairs;
  int prevCode = -1;
  for (const auto& [width, code] : codes) {
    if (code == kClear) {
      // Resets to kFirstStringCode strings. The first 256 are single bytes; the rest stay empty
      // and are never read as codes.
      strings.assign(kFirstStringCode, {});
      for (int byte = 0; byte < 256; ++byte) strings[byte] = {static_cast<std::uint8_t>(byte)};
      pairs.clear();
      prevCode = -1;
      continue;
    }
    // A code not yet in the table is the one about to be added: the previous string followed by
    // that string's own first byte.
    const Bytes string = code < static_cast<int>(strings.size()) ? strings[code]
                                                                 : followedBy(strings[prevCode], {strings[prevCode][0]});
    // Records no pair for the first code after a CLEAR, nor once the table holds kCodeCount
    // strings.
    if (prevCode >= 0 && strings.size() < kCodeCount) {
      pairs.insert({prevCode, string[0]});
      strings.push_back(followedBy(strings[prevCode], {string[0]}));
    }
    prevCode = code;
  }
  return pairs;
}

// After a table-full CLEAR the encoder starts afresh only with a byte that
// does not extend the code before the CLEAR; otherwise it matches on.
TEST(DecodeStream, ByteAfterAFullTableMustNotExtendTheCodeBefore) {
  const Codes codes = codesOf(encodeBytes(wordsText(120000, 8)));
  const std::size_t clearAt = firstFullClear(codes);
  ASSERT_GT(clearAt, 7000u);
  // Keeps the codes up to and including the first table-full CLEAR.
  const Codes upToClear(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(clearAt) + 1);
  // The pairs come from the codes before the CLEAR; the CLEAR itself would empty them.
  const auto pairs = pairsRecorded(Codes(upToClear.begin(), upToClear.end() - 1));
  const int lastCode = upToClear[clearAt - 1].second;
  std::optional<int> extending, notExtending;
  // Sorts each byte by whether the table holds the pair (lastCode, byte). Each optional keeps the
  // last byte of its kind.
  for (int byte = 0; byte < 256; ++byte) {
    (pairs.count({lastCode, byte}) ? extending : notExtending) = byte;
  }
  ASSERT_TRUE(extending && notExtending);
  const struct {
    int byte;
    OwnStream expected;
  } cases[] = {{*extending, OwnStream::notOwn}, {*notExtending, OwnStream::own}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    Codes ending = upToClear;
    // 9 bits wide, because after a CLEAR the decoder reads at the starting width.
    ending.push_back({9, c.byte});
    ending.push_back({9, kEnd});
    const Bytes stream = packCodes(ending);
    const Decoded decoded = decodeJudged(stream);
    EXPECT_EQ(decoded.result.own, c.expected);
    EXPECT_EQ(encodedAgainLength(*std::make_unique<CodeTable>(), decoded.output, stream).has_value(), c.expected == OwnStream::own);
  }
}

// Seeded at 12 so that every run tries the same variants. Trials where trial % 3 is 1 change one
// bit, those where it is 2 cut the stream, and odd trials append a random byte; for example, trial
// 5 is cut and then has a byte appended. Every fourth trial reads in 7-byte chunks.
TEST(DecodeStream, VerdictAgreesWithEncodingAgain) {
  std::mt19937 random(12);
  for (const Bytes& content : cornerContents()) {
    const Bytes stream = encodeBytes(content);
    for (int trial = 0; trial < 12; ++trial) {
      Bytes variant = stream;
      if (trial % 3 == 1) variant[random() % variant.size()] ^= static_cast<std::uint8_t>(1 << (random() % 8));
      // Keeps between 1 and the whole stream's size in bytes.
      if (trial % 3 == 2) variant.resize(1 + random() % variant.size());
      if (trial % 2 == 1) variant.push_back(static_cast<std::uint8_t>(random()));
      SCOPED_TRACE(std::to_string(stream.size()) + " trial " + std::to_string(trial));
      const Decoded decoded = decodeJudged(variant, trial % 4 == 0 ? 7 : kIoBufferSize);
      // Every verdict must be own or notOwn, never cannotTell.
      ASSERT_NE(decoded.result.own, OwnStream::cannotTell);
      const auto again = encodedAgainLength(*std::make_unique<CodeTable>(), decoded.output, variant);
      EXPECT_EQ(decoded.result.own == OwnStream::own, again.has_value());
      if (again) {
        EXPECT_EQ(decoded.result.ownLength, *again);
      }
    }
  }
}


// The decoder's memory in the caller's workspace, or on the stack when the
// workspace is too small or misaligned: the same bytes and the same findings.
TEST(DecodeStream, WorkspaceChangesNothingDecoded) {
  // The 64 extra bytes leave room for kDecodeWorkspaceBytes after rounding the start up to a
  // 64-byte boundary.
  std::vector<std::byte> storage(kDecodeWorkspaceBytes + 64);
  // Rounds the address up to the next multiple of 64; for example, 0x1008 becomes 0x1040.
  auto* aligned = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) / 64 * 64);
  // Three workspaces: full size and aligned, one byte short, and one byte short starting one byte
  // past alignment.
  const std::span<std::byte> workspaces[] = {
      {aligned, kDecodeWorkspaceBytes}, {aligned, kDecodeWorkspaceBytes - 1}, {aligned + 1, kDecodeWorkspaceBytes - 1}};
  for (const Bytes& content : cornerContents()) {
    Bytes damaged = encodeBytes(content);
    damaged[damaged.size() / 2] ^= 0x5A;
    for (const Bytes& stream : {encodeBytes(content), damaged}) {
      const Decoded expected = decodeJudged(stream);
      for (const std::span<std::byte> workspace : workspaces) {
        SCOPED_TRACE(std::to_string(content.size()) + " bytes, workspace " + std::to_string(workspace.size()));
        // Refills the storage before each decode, so every workspace starts from the same
        // contents.
        std::fill(storage.begin(), storage.end(), std::byte{0xEE});
        Chunks chunks{stream, 7};
        ByteReader reader(fillFromChunks, &chunks);
        Bytes output;
        ByteWriter writer(appendToVector, &output);
        // Decodes with the workspace, and the results are compared field by field against
        // decodeJudged's, which was given no workspace.
        const DecodeResult result = decodeStream(*std::make_unique<CodeTable>(), reader, writer, workspace);
        writer.flush();
        EXPECT_EQ(output, expected.output);
        EXPECT_EQ(result.damaged, expected.result.damaged);
        EXPECT_EQ(result.length, expected.result.length);
        EXPECT_EQ(seen(result.badCode).has_value(), seen(expected.result.badCode).has_value());
        EXPECT_EQ(reader.position(), expected.position);
      }
    }
  }
}

}  // namespace
}  // namespace lzw
