/*
 * Tests packImage against sample files and edits. Unchanged images must give their files back
 * exactly, also after their layouts pass through JSON as a manifest carries them. Edited images
 * must pack into files that read back to the same members and are recognised again as their
 * format. Further cases pin down padding after a boundary stream, reuse of an edited entry header,
 * fresh headers, and AP layouts that cover the table or keep gap and trailing bytes. The last
 * cases check each refusal message.
 */
#include "uakm/core/pack_image.h"

#include <gtest/gtest.h>

#include "codec/memory_codec.h"
#include "uakm/core/layout_json.h"
#include "uakm/core/test_files.h"

namespace uakm {
namespace {

using namespace test_files;

struct Sample {
  Bytes file;
  Format format;
};

std::vector<Sample> samples() {
  std::vector<Sample> all;
  // AP archives whose first member covers the table are added with Format::ap given directly,
  // rather than through recognise.
  for (const Bytes& file : soundFiles()) all.push_back({file, recognise(file).value()});
  for (const Bytes& file : apArchivesCoveringTheTable()) all.push_back({file, Format::ap});
  return all;
}

// The image as pack gets it back from a manifest: contents, names and flags
// kept, the layout only through its JSON.
FileImage throughJson(const FileImage& image) {
  FileImage copy = image;
  // Problems found while reading are not carried into the copy.
  copy.problems.clear();
  fileLayoutFromJson(fileLayoutToJson(image), copy);
  for (std::size_t i = 0; i < copy.members.size(); ++i) {
    memberLayoutFromJson(memberLayoutToJson(image, image.members[i]), image.format, copy.members[i]);
  }
  return copy;
}

void expectMembers(const FileImage& image, const std::vector<Member>& expected) {
  ASSERT_EQ(image.members.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(image.members[i].content, expected[i].content);
    if (image.format == Format::entryArchive) {
      EXPECT_EQ(image.members[i].name, expected[i].name);
      EXPECT_EQ(image.members[i].compressed, expected[i].compressed);
    }
  }
}

// A refusal counts as a test failure; the file is returned either way and is empty when refused.
Bytes packed(const FileImage& image) {
  const PackOutcome outcome = packImage(image);
  EXPECT_FALSE(outcome.refusal) << *outcome.refusal;
  return outcome.file;
}

TEST(PackImage, UnchangedMembersGiveTheFileBack) {
  const std::vector<Sample> all = samples();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    const FileImage image = readImage(all[i].file, all[i].format);
    ASSERT_TRUE(image.sound());
    const PackOutcome outcome = packImage(image);
    EXPECT_EQ(outcome.file, all[i].file);
    EXPECT_TRUE(outcome.notes.empty());
    // The same file must come back when the layout has survived only in its JSON form.
    EXPECT_EQ(packed(throughJson(image)), all[i].file);
  }
}

// Appends five bytes, so the member grows and every later offset moves.
Bytes grown(const Bytes& content) {
  Bytes edit = content;
  edit.insert(edit.end(), {'+', 'e', 'd', 'i', 't'});
  return edit;
}

// Clearing unchanged is what makes the packers stop reusing the recorded stream and header.
void changeContent(Member& member, Bytes content) {
  member.content = std::move(content);
  member.unchanged = false;
}

// Every way a member can change, each read back.
TEST(PackImage, EditedMembersReadBack) {
  struct Edit {
    const char* what;
    // When keepsCount is false, the edit adds or removes a member; single-stream formats skip
    // those edits because they hold exactly one member.
    bool keepsCount;
    void (*apply)(std::vector<Member>&);
  };
  const Edit edits[] = {
      {"first grown", true, [](std::vector<Member>& m) { changeContent(m.front(), grown(m.front().content)); }},
      {"last emptied", true, [](std::vector<Member>& m) { changeContent(m.back(), {}); }},
      {"last made a boundary stream", true, [](std::vector<Member>& m) { changeContent(m.back(), boundaryContent()); }},
      {"first made a boundary stream", true,
       [](std::vector<Member>& m) { changeContent(m.front(), boundaryContent()); }},
      {"reversed", true, [](std::vector<Member>& m) { std::reverse(m.begin(), m.end()); }},
      {"one added", false, [](std::vector<Member>& m) {
         Member added;
         added.name = "added";
         added.compressed = true;
         changeContent(added, text("new member"));
         m.insert(m.begin(), added);
       }},
      {"first removed", false, [](std::vector<Member>& m) { m.erase(m.begin()); }},
  };
  for (const Sample& sample : samples()) {
    const FileImage original = readImage(sample.file, sample.format);
    const bool single = sample.format == Format::dbe || sample.format == Format::stream;
    for (const Edit& edit : edits) {
      // Each edit starts from a fresh copy that has been through JSON, so edits never pile up.
      FileImage image = throughJson(original);
      if (image.members.empty() || (single && !edit.keepsCount)) continue;
      edit.apply(image.members);
      // Removing the only member of an entry archive would be refused, so that case is skipped.
      if (image.members.empty() && sample.format == Format::entryArchive) continue;
      SCOPED_TRACE(std::string(edit.what) + " in a " + std::string(formatName(sample.format)) + " of " +
                   std::to_string(sample.file.size()) + " bytes");
      const PackOutcome outcome = packImage(image);
      // A refusal is accepted only for an edited member whose name runs past 17 characters; any
      // other refusal fails the test.
      if (outcome.refusal) {
        // A name that runs over the header's fields stays only while its member does.
        EXPECT_TRUE(std::any_of(image.members.begin(), image.members.end(),
                                [](const Member& m) { return !m.unchanged && m.name.size() > 17; }))
            << *outcome.refusal;
        continue;
      }
      const Bytes& file = outcome.file;
      const FileImage back = readImage(file, sample.format);
      EXPECT_TRUE(back.sound());
      expectMembers(back, image.members);
      if (sample.format != Format::ap) {
        EXPECT_EQ(recognise(file), sample.format);
      }
    }
  }
}

TEST(PackImage, BoundaryStreamBeforeAnOddMarkGetsAPaddingByte) {
  const Bytes file = concatenated({storedMember("a", text("a")), entryMember("b", false, text("b"), 1, 0x1B)});
  FileImage image = readImage(file, Format::entryArchive);
  ASSERT_TRUE(image.sound());
  image.members[0].compressed = true;
  image.members[0].unchanged = false;
  image.members[0].content = boundaryContent();
  const Bytes stream = encoded(boundaryContent());
  const Bytes packedFile = packed(image);
  // The expected size is the first header (48), the stream, one padding byte, the second header
  // (48), and that member's single stored byte.
  EXPECT_EQ(packedFile.size(), 48 + stream.size() + 1 + 48 + 1);
  EXPECT_EQ(packedFile[48 + stream.size()], 0);
  expectMembers(readImage(packedFile, Format::entryArchive), image.members);
}

TEST(PackImage, EditedEntryHeaderKeepsItsOtherBytes) {
  Bytes file = packedMember("pic", text("ABABABA"));
  // Byte 40 lies outside the name, flag and size fields the packer rewrites, so it must survive
  // the edit.
  file[40] = 0x5A;
  FileImage image = readImage(file, Format::entryArchive);
  image.members[0].content = text("other");
  image.members[0].unchanged = false;
  const Bytes packedFile = packed(image);
  const Bytes stream = encoded(text("other"));
  EXPECT_EQ(packedFile.size(), 48 + stream.size());
  EXPECT_EQ(packedFile[40], 0x5A);
  // "other" is 5 bytes. Everything before offset 21, including the name "pic", must stay as it
  // was.
  EXPECT_EQ(packedFile[21], 5);  // size
  EXPECT_EQ(packedFile[25], stream.size());  // compressedSize
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 21, packedFile.begin()));
}

TEST(PackImage, FreshEntryHeader) {
  FileImage image;
  image.format = Format::entryArchive;
  Member member;
  member.name = "new.txt";
  member.content = text("hello");
  member.unchanged = false;
  image.members = {member};
  Bytes expected(48, 0);
  expected[0] = 0x1A;
  expected[1] = 'E';
  expected[2] = 'A';
  std::copy_n("new.txt", 7, expected.begin() + 3);
  expected[21] = 5;
  expected[29] = '0';
  // The content follows the header as it is, with no encoding.
  EXPECT_EQ(packed(image), concatenated({expected, text("hello")}));
}

TEST(PackImage, ApMemberCoveringTheTableIsLaidOutAfreshWhenItCannotStay) {
  // The first member starts at offset 0 and so covers the count and table. Once the second member
  // grows, the table's offsets change and no longer agree with the first member's bytes, so the
  // recorded first offset cannot be kept.
  const Bytes file = apFile({0, 14, 16}, text("ab"));
  FileImage image = readImage(file, Format::ap);
  image.members[1].content = text("abc");
  image.members[1].unchanged = false;
  const PackOutcome outcome = packImage(image);
  ASSERT_FALSE(outcome.refusal);
  EXPECT_EQ(outcome.notes, std::vector<std::string>{"laid out afresh: member 1 covered the table"});
  EXPECT_EQ(outcome.file, apArchive({image.members[0].content, text("abc")}));
}

TEST(PackImage, ApEditKeepsGapAndTrailingBytes) {
  // Gap and trailing bytes stay in place around the grown first member.
  FileImage image = readImage(apArchive({text("one"), text("two")}, text("gap"), text("end")), Format::ap);
  image.members[0].content = text("first");
  image.members[0].unchanged = false;
  EXPECT_EQ(packed(image), apArchive({text("first"), text("two")}, text("gap"), text("end")));
}

TEST(PackImage, RefusesWhatItsFieldsCannotHold) {
  struct Case {
    const char* what;
    Format format;
    std::vector<std::pair<std::string, bool>> members;  // name, compressed
    std::string refusal;
  };
  // 17 characters fit a stored name but not a compressed one, and 18 fit neither.
  const std::string seventeen(17, 'n');
  const Case cases[] = {
      {"compressed name of 17", Format::entryArchive, {{seventeen, true}},
       "entry name \"" + seventeen + "\" does not fit its header (at most 16 characters for a compressed member)"},
      {"stored name of 18", Format::entryArchive, {{seventeen + "n", false}},
       "entry name \"" + seventeen + "n\" does not fit its header (at most 17 characters for a stored member)"},
      {"name with a zero", Format::entryArchive, {{std::string("a\0b", 3), false}}, "entry name holds a zero byte"},
      {"empty name", Format::entryArchive, {{"", false}},
       "entry name \"\" does not fit its header (at most 17 characters for a stored member)"},
      {"no members", Format::entryArchive, {}, "an entry archive needs at least one member"},
      {"two DBE members", Format::dbe, {{"", true}, {"", true}}, "a DBE file holds exactly one member, not 2"},
      {"no stream", Format::stream, {}, "a code stream holds exactly one member, not 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileImage image;
    image.format = c.format;
    for (const auto& [name, compressed] : c.members) {
      Member member;
      member.name = name;
      member.compressed = compressed;
      member.unchanged = false;
      image.members.push_back(member);
    }
    const PackOutcome outcome = packImage(image);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_TRUE(outcome.file.empty());
  }
}

TEST(PackImage, RefusesMoreApMembersThanTheCountHolds) {
  FileImage image;
  image.format = Format::ap;
  // 65535 members would need a count of 65536, one more than the 16-bit count holds.
  image.members.resize(65535);
  EXPECT_EQ(packImage(image).refusal, "an AP archive holds at most 65534 members, not 65535");
  image.members.resize(65534);
  const PackOutcome outcome = packImage(image);
  EXPECT_FALSE(outcome.refusal);
  // The largest allowed archive still packs and reads back with every member.
  EXPECT_EQ(readImage(outcome.file, Format::ap).members.size(), 65534u);
}

}  // namespace
}  // namespace uakm
