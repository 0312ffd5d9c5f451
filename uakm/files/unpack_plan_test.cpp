/*
 * Checks the paths planUnpack gives to members and palette twins for each kind of input. The cases
 * cover named entry members made safe and distinct, AP members numbered after the archive,
 * single-file formats, and twins that never take a member's path.
 */
#include "uakm/files/unpack_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uakm/pictures/test_palettes.h"

namespace uakm {
namespace {

// Members carry only a name and their content stays empty, so none of them counts as a palette
// unless withPalettes fills it.
FileImage imageOf(Format format, const std::vector<std::string>& names) {
  FileImage image;
  image.format = format;
  for (const std::string& name : names) {
    Member member;
    member.name = name;
    image.members.push_back(member);
  }
  return image;
}

TEST(UnpackPlanTest, EntryMembersGoUnderSafeAndDistinctNamesInTheArchivesFolder) {
  const UnpackPlan plan =
      planUnpack(imageOf(Format::entryArchive, {"a.txt", "../up", "a.txt", "sub\\b", "CON"}), "GAME/x.arc");
  EXPECT_EQ(plan.outputPath, "GAME/x.arc.unpacked");
  EXPECT_EQ(plan.memberFiles,
            (std::vector<std::string>{"GAME/x.arc.unpacked/a.txt", "GAME/x.arc.unpacked/.._up",
                                      "GAME/x.arc.unpacked/a~2.txt", "GAME/x.arc.unpacked/sub/b",
                                      "GAME/x.arc.unpacked/_CON"}));
  // The safe "sub\\b" is written as "sub/b" with no rename line. Only changed names are reported,
  // each numbered from 1.
  EXPECT_EQ(plan.renames,
            (std::vector<std::string>{
                "member 2 \"../up\" has a name that is not safe to use; written as \".._up\"",
                "member 3 \"a.txt\" has the name of an earlier member; written as \"a~2.txt\"",
                "member 5 \"CON\" has a name that is not safe to use; written as \"_CON\""}));
}

TEST(UnpackPlanTest, ApMembersAreNumberedAfterTheArchive) {
  const UnpackPlan plan = planUnpack(imageOf(Format::ap, {"1", "2"}), "sub/DATA.AP");
  EXPECT_EQ(plan.memberFiles, (std::vector<std::string>{"sub/DATA.AP.unpacked/DATA.AP_01.UAKM",
                                                        "sub/DATA.AP.unpacked/DATA.AP_02.UAKM"}));
  EXPECT_TRUE(plan.renames.empty());
}

TEST(UnpackPlanTest, DbeFilesAndStreamsBecomeOneFile) {
  // The single member is written at the path outputPathOf gives the input: "pic.dbe" becomes
  // "pic.dbe.raw", and the stream "t.lzw" becomes "t.lzw.unpacked".
  EXPECT_EQ(planUnpack(imageOf(Format::dbe, {""}), "pic.dbe").memberFiles,
            std::vector<std::string>{"pic.dbe.raw"});
  EXPECT_EQ(planUnpack(imageOf(Format::stream, {""}), "t.lzw").memberFiles,
            std::vector<std::string>{"t.lzw.unpacked"});
}

FileImage withPalettes(FileImage image, const std::vector<std::size_t>& palettes) {
  for (const std::size_t index : palettes) {
    // Puts the same test palette block into each chosen member, so exactly those members get a
    // twin.
    image.members[index].content = pictures::test_palettes::makeBlock(pictures::test_palettes::Kind::ramps, 3).bytes;
  }
  return image;
}

TEST(UnpackPlanTest, PaletteMembersGetATwinBesideThemThatNoMemberLosesItsNameTo) {
  const struct {
    const char* what;
    FileImage image;
    std::string path;
    std::vector<std::string> twins;
  } cases[] = {
      {"a palette file", withPalettes(imageOf(Format::palette, {""}), {0}), "GAME/PAL.DAT",
       {"GAME/PAL.DAT.palette.gpl"}},
      {"an AP member", withPalettes(imageOf(Format::ap, {"1", "2"}), {1}), "DATA.AP",
       {"", "DATA.AP.unpacked/DATA.AP_02.UAKM.gpl"}},
      {"an entry member whose twin's name a later member holds",
       withPalettes(imageOf(Format::entryArchive, {"pal", "PAL.GPL", "text"}), {0}), "x.arc",
       {"x.arc.unpacked/pal~2.gpl", "", ""}},
      {"a member that is no palette", imageOf(Format::stream, {""}), "t.lzw", {""}},
  };
  for (const auto& each : cases) {
    const UnpackPlan plan = planUnpack(each.image, each.path);
    EXPECT_EQ(plan.twinFiles, each.twins) << each.what;
    // Empty twin entries pass this check as well, as long as no member file is an empty path.
    for (const std::string& twin : plan.twinFiles) {
      EXPECT_EQ(std::count(plan.memberFiles.begin(), plan.memberFiles.end(), twin), 0) << each.what;
    }
  }
}

}  // namespace
}  // namespace uakm
