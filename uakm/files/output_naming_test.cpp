/*
 * Tests that pin down by example the naming rules declared in output_naming.h: the suffix each
 * input format gains, how a picture name comes from a RAW member's name, how AP members are
 * numbered, which inputs clash over their outputs, and how MemberPaths numbers repeated names and
 * keeps files and folders apart. Each MemberPaths test claims its names in order on one object,
 * because each answer depends on every claim made before it.
 */
#include "uakm/files/output_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uakm {
namespace {

TEST(OutputNamingTest, EachFormatGainsItsSuffix) {
  EXPECT_EQ(outputPathOf("GAME/DATA.AP", Format::ap), "GAME/DATA.AP.unpacked");
  EXPECT_EQ(outputPathOf("x.arc", Format::entryArchive), "x.arc.unpacked");
  EXPECT_EQ(outputPathOf("pic.dbe", Format::dbe), "pic.dbe.raw");
  EXPECT_EQ(outputPathOf("text.lzw", Format::stream), "text.lzw.unpacked");
  EXPECT_EQ(outputPathOf("PAL.DAT", Format::palette), "PAL.DAT.palette");
  // A palette twin of an unpacked palette keeps the ".palette" suffix and gains ".gpl" after it.
  EXPECT_EQ(paletteTwinOf("GAME/PAL.DAT.palette"), "GAME/PAL.DAT.palette.gpl");
}

TEST(OutputNamingTest, APictureTakesThePlaceOfTheRawSuffix) {
  EXPECT_EQ(pictureFileOf("GAME/pic.dbe.raw"), "GAME/pic.dbe.png");
  EXPECT_EQ(pictureFileOf("forced.raw"), "forced.png");
  // The ".raw" swap is case sensitive: "x.RAW" only gains ".png". A bare "raw" has no ".raw"
  // suffix at all, so it gains ".png" too.
  EXPECT_EQ(pictureFileOf("x.RAW"), "x.RAW.png");
  EXPECT_EQ(pictureFileOf("raw"), "raw.png");
}

TEST(OutputNamingTest, ApMembersAreNamedAsTolvaneNamesThem) {
  EXPECT_EQ(apMemberName("DATA.AP", 1), "DATA.AP_01.UAKM");
  EXPECT_EQ(apMemberName("DATA.AP", 99), "DATA.AP_99.UAKM");
  // Numbers above 99 simply take more digits; two digits is the least width, as "_01" shows.
  EXPECT_EQ(apMemberName("data.ap", 123), "data.ap_123.UAKM");
  EXPECT_EQ(apMemberName("x", 65534), "x_65534.UAKM");
}

TEST(OutputNamingTest, FindsInputsWhoseOutputsWouldMeet) {
  // Traced: "A.AP" clashes with input 0 because case is ignored. "a.ap.unpacked/m" lies inside
  // input 0's output folder. "a.ap.unpackedX" does not, because its first component differs. The
  // second "b/x.dbe" meets input 1. "C.UNPACKED/y" lies inside the folder of input 4.
  const std::vector<std::string> paths{"a.ap",       "b/x.dbe",       "A.AP",  "a.ap.unpacked/m",
                                       "c",          "a.ap.unpackedX", "b/x.dbe", "C.UNPACKED/y"};
  const auto clashes = findOutputClashes(paths);
  ASSERT_EQ(clashes.size(), paths.size());
  // (index of the other input, whether this one lies in its output), or -1: no clash
  const std::vector<std::pair<int, bool>> expected{{-1, false}, {-1, false}, {0, false}, {0, true},
                                                   {-1, false}, {-1, false}, {1, false}, {4, true}};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& [other, inside] = expected[i];
    // Stops at the first input whose clash is found or missed wrongly, so the member checks below
    // only run on a result that exists.
    ASSERT_EQ(clashes[i].has_value(), other >= 0) << paths[i];
    if (!clashes[i]) continue;
    EXPECT_EQ(clashes[i]->with, static_cast<std::size_t>(other)) << paths[i];
    EXPECT_EQ(clashes[i]->insideItsOutput, inside) << paths[i];
  }
}

TEST(MemberPathsTest, SecondAndLaterUsersOfANameGetNumberedVariants) {
  MemberPaths paths;
  EXPECT_EQ(paths.claim("readme.txt"), "readme.txt");
  EXPECT_EQ(paths.claim("readme.txt"), "readme~2.txt");
  EXPECT_EQ(paths.claim("README.TXT"), "README~3.TXT") << "letter case does not tell names apart";
  // A name handed out earlier as a variant is taken, so claiming it again numbers it once more.
  EXPECT_EQ(paths.claim("readme~2.txt"), "readme~2~2.txt");
  // A leading dot does not start an extension: the number goes at the end of the whole name.
  EXPECT_EQ(paths.claim(".profile"), ".profile");
  EXPECT_EQ(paths.claim(".profile"), ".profile~2");
  EXPECT_EQ(paths.claim("noext"), "noext");
  EXPECT_EQ(paths.claim("noext"), "noext~2");
  // A dot in a folder component is not taken for an extension of the file name.
  EXPECT_EQ(paths.claim("dir.d/file"), "dir.d/file");
  EXPECT_EQ(paths.claim("dir.d/file"), "dir.d/file~2");
}

TEST(MemberPathsTest, FilesAndFoldersDoNotTakeEachOthersPlace) {
  MemberPaths paths;
  EXPECT_EQ(paths.claim("sub/inner"), "sub/inner");
  // "sub" is already needed as a folder, so a file of that name gets a number.
  EXPECT_EQ(paths.claim("sub"), "sub~2") << "sub is a folder already";
  EXPECT_EQ(paths.claim("file"), "file");
  // "file" is already a file and cannot be a folder, so the "/" becomes "_" and the result is one
  // flat name.
  EXPECT_EQ(paths.claim("file/x"), "file_x") << "file is a file already";
  EXPECT_EQ(paths.claim("file/x"), "file_x~2");
  // The check against the file "file" ignores case, while the name handed out keeps the caller's
  // case.
  EXPECT_EQ(paths.claim("FILE/y"), "FILE_y");
}

}  // namespace
}  // namespace uakm
