/*
 * Checks recognise() on each format and on near misses of each. It also checks that
 * recogniseStart(), given only the first bytes bytesToRecognise() asks for plus the true size,
 * reaches the same answer. Further tests pin the order of the checks where bytes fit two formats,
 * and the round trip of format names.
 */
#include "uakm/core/recognise.h"

#include <gtest/gtest.h>

#include "uakm/core/test_files.h"

namespace uakm {
namespace {

using namespace test_files;

TEST(Recognise, EachFormatAndItsNearMisses) {
  struct Case {
    const char* what;
    Bytes file;
    std::optional<Format> expected;
  };
  const Bytes archive = concatenated({storedMember("a.txt", text("abc")), packedMember("b", text("ABABABA"))});
  Bytes archiveWithoutMark = archive;
  archiveWithoutMark[0] = 0x1B;
  Bytes archiveBadTag = archive;
  archiveBadTag[29] = '1';
  const Bytes stream = encoded(text("ABABABA"));
  const Bytes ap = apArchive({text("first"), text("second")});
  // With offsets 2, 10 and 14, the first member starts inside the count and table, so this file
  // must not be recognised as an AP archive.
  const Bytes apCoveringTable = apFile({2, 10, 14}, text("abcd"));
  // A table longer than the first bytes a walk reads.
  const Bytes manyMembers = apArchive(std::vector<Bytes>(40, text("member")));
  // Each near miss changes one thing from a file that passes: the mark, a header byte, the length,
  // the magic's case, the first code or an AP offset.
  const Case cases[] = {
      {"entry archive", archive, Format::entryArchive},
      {"entry archive of one empty stored member", storedMember("e", {}), Format::entryArchive},
      {"entry header without the mark", archiveWithoutMark, std::nullopt},
      {"entry header failing the test", archiveBadTag, std::nullopt},
      {"entry mark and a short header", Bytes(archive.begin(), archive.begin() + 47), std::nullopt},
      {"DBE file", dbeFile(text("pixels")), Format::dbe},
      {"DBE magic alone", text("DB"), Format::dbe},
      {"DBE magic in small letters", text("db0123456789abcdef"), std::nullopt},
      {"code stream", stream, Format::stream},
      {"stream of nothing", encoded({}), Format::stream},
      {"first code not CLEAR", Bytes{0x00, 0x02, 0x00}, std::nullopt},
      {"AP archive", ap, Format::ap},
      {"AP archive of many members", manyMembers, Format::ap},
      {"AP archive of many members cut short", Bytes(manyMembers.begin(), manyMembers.end() - 1), std::nullopt},
      {"AP archive whose members are empty", apArchive({{}, {}}), Format::ap},
      {"AP archive with a gap and trailing bytes", apArchive({text("x")}, text("gap"), text("end")), Format::ap},
      {"AP count 1", apFile({6}, {}), std::nullopt},
      {"AP offset past the end", apFile({10, 12}, text("x")), std::nullopt},
      {"AP offset below the one before", apFile({14, 16, 15}, text("abcd")), std::nullopt},
      {"AP first member covering the table", apCoveringTable, std::nullopt},
      {"AP table running past the end", Bytes{5, 0, 14, 0, 0, 0}, std::nullopt},
      {"empty file", {}, std::nullopt},
      {"one byte", Bytes{0x1A}, std::nullopt},
      {"one zero byte", Bytes{0x00}, std::nullopt},
      {"text", text("hello, world"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(recognise(c.file), c.expected);
    // From the first bytes a walk reads, as many as they ask for, and the size.
    const std::span<const std::uint8_t> file(c.file);
    // Only the first kBytesToStart bytes are shown to bytesToRecognise, as when a caller reads a
    // file in two steps.
    const std::size_t asked = bytesToRecognise(file.first(std::min(file.size(), kBytesToStart)));
    EXPECT_EQ(recogniseStart(file.first(std::min(file.size(), asked)), file.size()), c.expected);
  }
}

TEST(Recognise, TestsEntryArchiveFirstAndApArchiveLast) {
  // Bytes 0 and 1 make a count of 0x0100 as well as the start of a stream.
  Bytes streamAndAp = encoded(text("ABABABA"));
  ASSERT_EQ(streamAndAp[0], 0x00);
  ASSERT_EQ(streamAndAp[1] & 1, 1);
  // The stream check comes before the AP check, so these bytes count as a stream.
  EXPECT_EQ(recognise(streamAndAp), Format::stream);
  // An archive whose first member is named "B..." is not a DBE file.
  EXPECT_EQ(recognise(storedMember("x", text("DB"))), Format::entryArchive);
}

TEST(FormatNames, RoundTripAndRefuseOthers) {
  for (Format format : {Format::entryArchive, Format::ap, Format::dbe, Format::stream}) {
    EXPECT_EQ(formatFromName(formatName(format)), format);
  }
  // Names other than those formatName gives, here "AP" and the empty string, yield nothing.
  EXPECT_FALSE(formatFromName("AP"));
  EXPECT_FALSE(formatFromName(""));
}

}  // namespace
}  // namespace uakm
