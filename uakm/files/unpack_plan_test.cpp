#include "uakm/files/unpack_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uakm {
namespace {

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
  EXPECT_EQ(planUnpack(imageOf(Format::dbe, {""}), "pic.dbe").memberFiles,
            std::vector<std::string>{"pic.dbe.raw"});
  EXPECT_EQ(planUnpack(imageOf(Format::stream, {""}), "t.lzw").memberFiles,
            std::vector<std::string>{"t.lzw.unpacked"});
}

}  // namespace
}  // namespace uakm
