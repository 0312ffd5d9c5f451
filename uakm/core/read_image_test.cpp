/*
 * Tests that readImage turns each format into members whose names, content, offsets, stored
 * lengths and kept layout bytes match files built with the test_files helpers. A sound file must
 * leave no byte unaccounted for: headers, padding, gaps, trailing bytes and streams the encoder
 * would write differently are all kept in the image. A damaged file must yield problems naming the
 * right member and byte offset, and its members must keep the content the tools would produce.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/memory_codec.h"
#include "uakm/core/file_image.h"
#include "uakm/core/test_files.h"

namespace uakm {
namespace {

using namespace test_files;

// CLEAR twice, then "A": decodes to what encodeBytes("A") decodes to, but is
// not what the encoder writes.
const Bytes kTwoClearsThenA{0x00, 0x01, 0x06, 0x09, 0x08};

// Each member's expected data offset is chained from the one before: a 48-byte header, then
// storedLength bytes. Reaching file.size() at the end shows the walk accounted for every byte.
TEST(ReadImage, EntryArchiveMembersAreWhatTheWalkWrites) {
  const Bytes boundary = boundaryContent();
  const std::vector<Bytes> corners = cornerContents();
  const Bytes file = concatenated({storedMember("a.txt", text("stored bytes")), packedMember("lines", corners[5]),
                                   packedMember("edge", boundary), storedMember("seventeen_chars.x", text("x")),
                                   packedMember("last", boundary)});
  const FileImage image = readImage(file, Format::entryArchive);
  EXPECT_TRUE(image.sound());
  ASSERT_EQ(image.members.size(), 5u);
  const std::vector<std::pair<std::string, Bytes>> expected = {
      {"a.txt", text("stored bytes")}, {"lines", corners[5]}, {"edge", boundary},
      {"seventeen_chars.x", text("x")}, {"last", boundary}};
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Member& member = image.members[i];
    EXPECT_EQ(member.name, expected[i].first);
    EXPECT_EQ(member.content, expected[i].second);
    EXPECT_EQ(member.compressed, i == 1 || i == 2 || i == 4);
    EXPECT_FALSE(member.damaged);
    EXPECT_EQ(member.dataOffset, offset + 48);
    ASSERT_EQ(member.layout.header.size(), 48u);
    EXPECT_TRUE(std::equal(member.layout.header.begin(), member.layout.header.end(), file.begin() + offset));
    // Streams exactly as the encoder writes them leave layout.stream unset and nothing after END.
    EXPECT_FALSE(member.layout.stream);
    EXPECT_TRUE(member.layout.afterStream.empty());
    // A compressed member's stored length equals the encoder's output length, so no padding is
    // taken in this file.
    const std::uint64_t stored = member.compressed ? encoded(member.content).size() : member.content.size();
    EXPECT_EQ(member.storedLength, stored);
    offset = member.dataOffset + member.storedLength;
  }
  EXPECT_EQ(offset, file.size());
}

// A stream whose END falls on a byte boundary is followed here by one 0x00 byte. Whether a stored
// member follows or the file ends there, that byte is kept in afterStream and counted in
// storedLength, one more than the encoder's output.
TEST(ReadImage, PaddingAfterAByteBoundaryEndBelongsToTheStream) {
  const Bytes boundary = boundaryContent();
  for (bool last : {false, true}) {
    SCOPED_TRACE(last);
    const Bytes file = last ? concatenated({packedMember("edge", boundary), Bytes{0x00}})
                            : concatenated({packedMember("edge", boundary), Bytes{0x00}, storedMember("b", text("b"))});
    const FileImage image = readImage(file, Format::entryArchive);
    EXPECT_TRUE(image.sound());
    ASSERT_EQ(image.members.size(), last ? 1u : 2u);
    EXPECT_EQ(image.members[0].content, boundary);
    EXPECT_EQ(image.members[0].layout.afterStream, Bytes{0x00});
    EXPECT_EQ(image.members[0].storedLength, encoded(boundary).size() + 1);
    if (!last) {
      EXPECT_EQ(image.members[1].content, text("b"));
    }
  }
}

// The same two-CLEAR stream is used as an entry member, as a DBE payload after a 16-byte header of
// "DB" and 14 zeros, and as a bare stream. Each decodes to "A" and keeps its exact bytes in
// layout.stream.
TEST(ReadImage, StreamTheEncoderWouldWriteOtherwiseIsKept) {
  for (Format format : {Format::entryArchive, Format::dbe, Format::stream}) {
    SCOPED_TRACE(formatName(format));
    const Bytes file = format == Format::entryArchive
                           ? entryMember("a", true, kTwoClearsThenA, 1)
                           : format == Format::dbe ? concatenated({text("DB"), Bytes(14, 0), kTwoClearsThenA})
                                                   : kTwoClearsThenA;
    const FileImage image = readImage(file, format);
    EXPECT_TRUE(image.sound());
    ASSERT_EQ(image.members.size(), 1u);
    EXPECT_EQ(image.members[0].content, text("A"));
    EXPECT_EQ(image.members[0].layout.stream, kTwoClearsThenA);
  }
}

TEST(ReadImage, BytesAfterTheStreamOfASingleStreamFile) {
  const Bytes stream = encoded(text("ABABABA"));
  const FileImage image = readImage(concatenated({stream, text("tail")}), Format::stream);
  EXPECT_TRUE(image.sound());
  EXPECT_EQ(image.members[0].content, text("ABABABA"));
  EXPECT_EQ(image.members[0].layout.afterStream, text("tail"));
  // The four bytes of "tail" are counted in the stored length along with the stream.
  EXPECT_EQ(image.members[0].storedLength, stream.size() + 4);
}

TEST(ReadImage, DbeFileAndApArchiveKeepTheirSurroundings) {
  const FileImage dbe = readImage(dbeFile(text("pixels")), Format::dbe);
  EXPECT_TRUE(dbe.sound());
  // The DBE header keeps all 16 bytes, the magic and the 14 after it, and the member's data starts
  // right after them.
  EXPECT_EQ(dbe.layout.header, concatenated({text("DB"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}));
  EXPECT_EQ(dbe.members.at(0).content, text("pixels"));
  EXPECT_EQ(dbe.members[0].dataOffset, 16u);

  const FileImage ap = readImage(apArchive({text("one"), {}, text("three")}, text("gap"), text("end")), Format::ap);
  EXPECT_TRUE(ap.sound());
  ASSERT_EQ(ap.members.size(), 3u);
  EXPECT_EQ(ap.members[0].name, "1");
  EXPECT_EQ(ap.members[0].content, text("one"));
  // Three members need four offsets: 2 count bytes, 16 table bytes and the 3-byte gap put the
  // first member at byte 21.
  EXPECT_EQ(ap.members[0].dataOffset, 2u + 16 + 3);
  EXPECT_EQ(ap.members[1].content, Bytes{});
  EXPECT_EQ(ap.members[2].name, "3");
  EXPECT_EQ(ap.members[2].content, text("three"));
  EXPECT_EQ(ap.layout.gap, text("gap"));
  EXPECT_EQ(ap.layout.trailing, text("end"));
  // With a gap present, firstOffset stays unset.
  EXPECT_FALSE(ap.layout.firstOffset);

  // The first member covers the count and the table.
  const Bytes covering = apFile({0, 14, 16}, text("ab"));
  const FileImage forced = readImage(covering, Format::ap);
  EXPECT_TRUE(forced.sound());
  EXPECT_EQ(forced.members.at(0).content, Bytes(covering.begin(), covering.begin() + 14));
  EXPECT_EQ(forced.members.at(1).content, text("ab"));
  // Offsets 0, 14 and 16 make the first member the file's first 14 bytes, count and table
  // included. The reader accepts this as sound and records firstOffset 0, although recognise()
  // refuses such a file.
  EXPECT_EQ(forced.layout.firstOffset, 0);
}

struct Expected {
  std::optional<std::size_t> member;
  std::uint64_t offset;
  std::string what;
};

struct DamageCase {
  const char* what;
  Format format;
  Bytes file;
  std::vector<Expected> problems;
  std::size_t members;
};

std::vector<DamageCase> damageCases() {
  const Bytes ababa = encoded(text("ABABABA"));
  const Bytes sound = storedMember("a", text("abc"));  // 51 bytes
  Bytes badTag = storedMember("b", text("x"));
  // Byte 29 lies inside the 48-byte header; changing it makes the header fail its test without
  // moving any other byte.
  badTag[29] = '1';
  Bytes shortStored = storedMember("s", text("0123456789"));
  // This keeps the 48-byte header and only 4 of the 10 declared content bytes.
  shortStored.resize(48 + 4);
  // Offsets count from the file's start. Each entry archive case begins with the sound 51-byte
  // member, so problems in the second member sit at 51 plus its 48-byte header. For AP files the
  // offset is that of the table entry at fault, 10 for entry 2. A DBE file shorter than its header
  // still has its magic, so it yields one problem and no members.
  return {
      {"header failing the test", Format::entryArchive, concatenated({sound, badTag}),
       {{std::nullopt, 51, "entry header fails the test"}}, 1},
      {"header cut short", Format::entryArchive, concatenated({sound, Bytes(badTag.begin(), badTag.begin() + 20)}),
       {{std::nullopt, 51, "entry header cut short"}}, 1},
      {"stored member past the end", Format::entryArchive, concatenated({sound, shortStored}),
       {{1, 51 + 48, "stored member runs past the end (4 of 10 bytes there)"}}, 2},
      {"stream cut before END", Format::entryArchive,
       concatenated({sound, entryMember("c", true, Bytes(ababa.begin(), ababa.begin() + 5), 7)}),
       {{1, 51 + 48 + 4, "stream ends before END"}}, 2},
      {"no mark", Format::entryArchive, entryMember("a", false, text("abc"), 3, 0x00),
       {{std::nullopt, 0, "no entry archive mark 0x1A at the start"}}, 1},
      {"first code after CLEAR too high", Format::stream, Bytes{0x00, 0x05, 0x06, 0x04},
       {{0, 1, "first code after CLEAR at 258 or above (258)"}}, 1},
      {"code above the next code", Format::dbe,
       concatenated({text("DB"), Bytes(14, 0), Bytes{0x00, 0x83, 0xB0, 0x0C, 0x08}}),
       {{0, 18, "bad code 300 above the table's next code 258"}}, 1},
      {"DBE shorter than its header", Format::dbe, text("DB34"), {{std::nullopt, 0, "DBE file shorter than its header"}}, 0},
      {"DBE without its magic", Format::dbe, concatenated({text("db"), Bytes(14, 0), ababa}),
       {{std::nullopt, 0, "no \"DB\" at the start"}}, 1},
      {"DBE payload with an archive mark", Format::dbe, concatenated({text("DB"), Bytes(14, 0), sound}),
       {{0, 16, "payload begins with 0x1A, so it is no code stream"}}, 1},
      {"empty stream", Format::stream, {}, {{0, 0, "stream ends before END"}}, 1},
      {"AP shorter than its count", Format::ap, Bytes{2}, {{std::nullopt, 0, "AP archive shorter than its count"}}, 0},
      {"AP table past the end", Format::ap, Bytes{3, 0, 14, 0, 0, 0, 16, 0}, {{std::nullopt, 6, "AP table runs past the end"}}, 0},
      {"AP offset past the end", Format::ap, apFile({14, 15, 99}, text("ab")), {{1, 10, "AP offset past the end"}}, 2},
      {"AP offset below the one before", Format::ap, apFile({14, 16, 15}, text("ab")),
       {{1, 10, "AP offset below the one before"}}, 2},
  };
}

// Each problem naming a member requires that member to be marked damaged; problems about the whole
// file name none.
TEST(ReadImage, ProblemsNameTheirMemberAndOffset) {
  for (const DamageCase& c : damageCases()) {
    SCOPED_TRACE(c.what);
    const FileImage image = readImage(c.file, c.format);
    EXPECT_EQ(image.members.size(), c.members);
    ASSERT_EQ(image.problems.size(), c.problems.size());
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(image.problems[i].member, c.problems[i].member);
      EXPECT_EQ(image.problems[i].offset, c.problems[i].offset);
      EXPECT_EQ(image.problems[i].what, c.problems[i].what);
      if (const auto member = image.problems[i].member) {
        EXPECT_TRUE(image.members.at(*member).damaged);
      }
    }
  }
}

TEST(ReadImage, DamagedMembersKeepWhatTheToolsWrite) {
  const Bytes ababa = encoded(text("ABABABA"));
  const Bytes cut(ababa.begin(), ababa.begin() + 5);
  // A stream cut after 5 bytes decodes as far as it goes, to "ABAB", the same as lzw::decodeBytes
  // gives.
  const FileImage stream = readImage(cut, Format::stream);
  EXPECT_EQ(stream.members.at(0).content, lzw::decodeBytes(cut));
  EXPECT_EQ(stream.members[0].content, text("ABAB"));

  Bytes shortStored = storedMember("s", text("0123456789"));
  shortStored.resize(48 + 4);
  EXPECT_EQ(readImage(shortStored, Format::entryArchive).members.at(0).content, text("0123"));

  // Tolvane creates the member's file and stops when it cannot fill it.
  const FileImage ap = readImage(apFile({18, 19, 99, 99}, text("ab")), Format::ap);
  ASSERT_EQ(ap.members.size(), 2u);
  // The first member spans bytes 18 to 19, giving "a". The second, 19 to 99, runs past the 20-byte
  // file, so it is created empty and the walk stops before a third.
  EXPECT_EQ(ap.members[0].content, text("a"));
  EXPECT_TRUE(ap.members[1].content.empty());
}

}  // namespace
}  // namespace uakm
