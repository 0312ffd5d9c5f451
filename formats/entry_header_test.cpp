/*
 * Checks the writing side of the entry header: a made header parses back to its own fields and
 * leaves zeros where nothing was put, a 17-character stored name ends on the compressed byte,
 * putEntryName and putEntrySizes leave every other byte alone, and entryNameFits needs room for a
 * terminator.
 */
#include "entry_header.h"

#include <gtest/gtest.h>

#include <string>

namespace formats {
namespace {

TEST(EntryHeaderWriting, MadeHeaderHoldsItsFieldsAndZerosElsewhere) {
  // The compressedSize of -2 shows that the sizes come back signed.
  const EntryHeaderBytes bytes = makeEntryHeader("pic.raw", true, 0x01020304, -2);
  const auto header = parseEntryHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "pic.raw");
  EXPECT_TRUE(header->compressed);
  EXPECT_EQ(header->size, 0x01020304);
  EXPECT_EQ(header->compressedSize, -2);
  EXPECT_EQ(bytes[0], kArchiveMark);
  EXPECT_EQ(bytes[kEntryCompressedOffset], 1);
  // "pic.raw" has 7 characters, so its terminator sits at offset 10 and zeros run to offset 19;
  // from offset 30 to 47 every byte is zero too.
  for (std::size_t i = kEntryNameOffset + 7; i < kEntryCompressedOffset; ++i) EXPECT_EQ(bytes[i], 0) << i;
  for (std::size_t i = kEntryDigitOffset + 1; i < kEntryHeaderSize; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(EntryHeaderWriting, SeventeenCharacterStoredNameEndsAtTheCompressedByte) {
  // 17 characters fill offsets 3 to 19, so the name ends on the compressed byte, which is 0 for a
  // stored member.
  const auto header = parseEntryHeader(makeEntryHeader("seventeen_chars.x", false, 3, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "seventeen_chars.x");
  EXPECT_FALSE(header->compressed);
}

TEST(EntryHeaderWriting, NewFieldsKeepEveryOtherByte) {
  EntryHeaderBytes bytes = makeEntryHeader("a_longer_name", false, 1, 2);
  // Offset 40 lies in the unread tail, so it must survive both puts.
  bytes[40] = 0x77;
  putEntryName(bytes, "b");
  putEntrySizes(bytes, 9, 8);
  const auto header = parseEntryHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "b");
  EXPECT_EQ(header->size, 9);
  EXPECT_EQ(header->compressedSize, 8);
  EXPECT_EQ(bytes[40], 0x77);
  EXPECT_EQ(bytes[kEntryNameOffset + 2], 'l');  // after the terminator: not read, kept
}

TEST(EntryHeaderWriting, NameFitsOnlyWithRoomForItsTerminator) {
  struct Case {
    std::string name;
    bool compressed;
    bool fits;
  };
  // A compressed name holds at most 16 characters because its terminator must come before offset
  // 20. A stored name may hold 17. An empty name, or one with a zero byte inside, never fits.
  const Case cases[] = {
      {"a", true, true},
      {std::string(16, 'n'), true, true},
      {std::string(17, 'n'), true, false},
      {std::string(17, 'n'), false, true},
      {std::string(18, 'n'), false, false},
      {"", false, false},
      {std::string("a\0b", 3), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    EXPECT_EQ(entryNameFits(c.name, c.compressed), c.fits);
  }
}

}  // namespace
}  // namespace formats
