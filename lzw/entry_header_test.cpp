/*
 * Checks parseEntryHeader on hand-built 48-byte headers and readEntryHeader on in-memory readers.
 * It covers field byte order and sign, the compressed flag, names that run over later fields, and
 * which header bytes are checked. It also covers where reading stops, with and without the
 * one-byte retry.
 */
#include "entry_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

namespace lzw {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putLittleEndian32(EntryHeaderBytes& bytes, std::size_t offset, std::uint32_t value) {
  // Least significant byte first: 0x12345678 at offset 21 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The name goes in last, so a long one runs over the fields as in a real header.
EntryHeaderBytes headerBytes(std::string_view name, std::uint8_t compressed = 0,
                             std::uint32_t size = 0, std::uint32_t compressedSize = 0) {
  // Layout: 0 mark, 1-2 tags, 3 onward the name, 20 compressed flag, 21-24 size, 25-28 compressed
  // size, 29 the '0' check; all else stays zero.
  EntryHeaderBytes bytes{};
  bytes[0] = 0x1A;
  bytes[1] = 'E';
  bytes[2] = 'A';
  bytes[20] = compressed;
  putLittleEndian32(bytes, 21, size);
  putLittleEndian32(bytes, 25, compressedSize);
  bytes[29] = '0';
  std::copy(name.begin(), name.end(), bytes.begin() + 3);
  return bytes;
}

TEST(EntryHeader, ReadsTheFieldsLittleEndianAndSigned) {
  struct Case {
    std::uint32_t raw;
    std::int32_t value;
  };
  // 0xFFFFFFFF reading as -1 and 0x80000000 as INT_MIN show the fields are signed. The XOR keeps
  // compressedSize apart from size, so a mix-up shows.
  for (const Case c : {Case{0x12345678, 0x12345678}, Case{0xFFFFFFFF, -1},
                       Case{0x80000000, INT_MIN}, Case{0, 0}}) {
    SCOPED_TRACE(c.raw);
    const auto header = parseEntryHeader(headerBytes("pic.raw", 1, c.raw, c.raw ^ 0x01020304));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "pic.raw");
    EXPECT_TRUE(header->compressed);
    EXPECT_EQ(header->size, c.value);
    EXPECT_EQ(header->compressedSize, static_cast<std::int32_t>(c.raw ^ 0x01020304));
  }
}

TEST(EntryHeader, AnyNonZeroCompressedByteMeansCompressed) {
  for (int flag : {1, 0x80, 0xFF}) {
    EXPECT_TRUE(parseEntryHeader(headerBytes("a", static_cast<std::uint8_t>(flag)))->compressed);
  }
  EXPECT_FALSE(parseEntryHeader(headerBytes("a", 0))->compressed);
}

TEST(EntryHeader, SeventeenCharacterNameEndsAtAZeroCompressedByte) {
  // The 17 characters fill offsets 3-19, and the zero compressed byte at 20 ends the name.
  const auto header = parseEntryHeader(headerBytes("seventeen_chars.x", 0, 5));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "seventeen_chars.x");
  EXPECT_FALSE(header->compressed);
  EXPECT_EQ(header->size, 5);
}

TEST(EntryHeader, LongerNameRunsOverTheFieldsThatStillCount) {
  // The name's 27th character lands on offset 29, which must be "0".
  const auto header = parseEntryHeader(headerBytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ0ab"));
  // The name ends at the zero on offset 32. 'R' sits at 20, 'STUV' at 21-24 reads as 0x56555453,
  // and 'WXYZ' at 25-28 reads as 0x5A595857.
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0ab");
  EXPECT_TRUE(header->compressed);                  // "R"
  EXPECT_EQ(header->size, 0x56555453);              // "STUV"
  EXPECT_EQ(header->compressedSize, 0x5A595857);    // "WXYZ"
}

TEST(EntryHeader, TestIgnoresTheMarkButChecksTagsAndTerminator) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
    bool passes;
  };
  // Any value at offset 0 still parses, so the mark is not checked. The tags at 1-2 and the '0' at
  // 29 are checked.
  const Case cases[] = {
      {"mark 0x00", 0, 0x00, true},     {"mark 0xFF", 0, 0xFF, true},
      {"byte 1 not E", 1, 'e', false},  {"byte 2 not A", 2, 'a', false},
      {"byte 29 not 0", 29, '1', false}, {"byte 29 zero", 29, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryHeaderBytes bytes = headerBytes("name");
    bytes[c.offset] = c.value;
    EXPECT_EQ(parseEntryHeader(bytes).has_value(), c.passes);
  }
}

TEST(EntryHeader, NameWithoutTerminatorFailsTheTest) {
  // 45 characters fill offsets 3-47, so no zero ends the name. A zero at 47 then gives a
  // 44-character name (offsets 3-46).
  EntryHeaderBytes bytes = headerBytes(std::string(45, 'n'));
  bytes[29] = '0';
  EXPECT_FALSE(parseEntryHeader(bytes));
  bytes[47] = 0;
  ASSERT_TRUE(parseEntryHeader(bytes));
  EXPECT_EQ(parseEntryHeader(bytes)->name.size(), 44u);
}

TEST(EntryHeader, ReadStopsAtTheEndOrAtAShortHeader) {
  const EntryHeaderBytes sound = headerBytes("a");
  for (bool mayStartLater : {false, true}) {
    SCOPED_TRACE(mayStartLater);
    ByteReader empty(std::span<const std::uint8_t>{});
    const HeaderRead atEnd = readEntryHeader(empty, mayStartLater);
    EXPECT_TRUE(atEnd.endOfArchive);
    EXPECT_FALSE(atEnd.header);

    // Twenty bytes are too few for a header, yet the input was not empty, so this is not the
    // archive's end.
    ByteReader cut(std::span(sound.data(), 20));
    const HeaderRead cutShort = readEntryHeader(cut, mayStartLater);
    EXPECT_FALSE(cutShort.endOfArchive);
    EXPECT_FALSE(cutShort.header);
  }
}

// After a byte-boundary END, the byte handed back is either the header's own
// first byte or one padding byte in front of it.
TEST(EntryHeader, ReadTriesOneByteLaterOnlyWhenAllowed) {
  struct Case {
    const char* what;
    Bytes input;
    bool mayStartLater;
    bool found;
    bool endOfArchive;
    std::size_t position;  // where the member data would begin
  };
  const EntryHeaderBytes sound = headerBytes("a");
  Bytes header(sound.begin(), sound.end());
  Bytes padded = header;
  padded.insert(padded.begin(), 0x00);
  // The 0x77 after the header stands for member data, so the position shows the read stopped right
  // after the header.
  header.push_back(0x77);
  padded.push_back(0x77);
  // The padding byte plus 46 header bytes leave too few for a header at either start.
  Bytes paddedShort(padded.begin(), padded.begin() + 47);
  // With the retry, a leading zero is skipped and the data begins at 49. Without it, the same
  // input fails after 48 bytes. A lone byte counts as the archive's end only when the retry is
  // allowed; 60 zeros fail both tries, stopping at 49.
  const Case cases[] = {
      {"header in place", header, true, true, false, 48},
      {"header in place, no retry", header, false, true, false, 48},
      {"padding byte first", padded, true, true, false, 49},
      {"padding byte first, no retry", padded, false, false, false, 48},
      {"lone padding byte at the end", Bytes{0x00}, true, false, true, 1},
      {"lone byte without retry", Bytes{0x00}, false, false, false, 1},
      {"padding and a short header", paddedShort, true, false, false, 47},
      {"padding and a bad header", Bytes(60, 0x00), true, false, false, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteReader input(c.input);
    const HeaderRead read = readEntryHeader(input, c.mayStartLater);
    EXPECT_EQ(read.header.has_value(), c.found);
    EXPECT_EQ(read.endOfArchive, c.endOfArchive);
    EXPECT_EQ(input.position(), c.position);
    if (c.found) {
      EXPECT_EQ(read.header->name, "a");
    }
  }
}

}  // namespace
}  // namespace lzw
