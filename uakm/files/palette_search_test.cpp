/*
 * Tests palette search against a small game folder built on disk. They check which files and
 * members searchPalettes reports and in what order, and what paletteAt returns or reports for each
 * kind of WHERE. They also check that palettes embedded at an offset are found and read back by
 * the WHERE they were given, and how nearestPalette chooses by folder.
 */
#include "uakm/files/palette_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_folder.h"
#include "uakm/core/test_files.h"
#include "uakm/pictures/test_palettes.h"

namespace uakm {
namespace {

using pictures::test_palettes::Kind;
using pictures::test_palettes::makeBlock;

// writeBytes takes a std::string, so byte vectors are copied into one.
std::string asText(const test_files::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::string> wheres(const std::vector<FoundPalette>& found) {
  std::vector<std::string> all;
  for (const FoundPalette& palette : found) all.push_back(palette.where);
  return all;
}

// A game folder: a palette file in a subfolder, a palette as the third
// member of an AP archive, and 768-byte decoys beside them.
class PaletteSearch : public platform::InTestFolder {
 protected:
  // Every test starts from this same folder. Only some of its files are palettes; the rest must
  // not be reported.
  void SetUp() override {
    InTestFolder::SetUp();
    for (const char* folder : {"game", "game/pal", "game/pics"}) std::filesystem::create_directories(path(folder));
    // Four AP members: a text block, a oneHigh block, a ramps block and plain text. Only the third
    // is expected as a palette, named "DATA.AP:3"; the second is the one that paletteAt below
    // refuses.
    writeBytes("game/DATA.AP", asText(test_files::apArchive({makeBlock(Kind::text, 1).bytes,
                                                             makeBlock(Kind::oneHigh, 1).bytes,
                                                             makeBlock(Kind::ramps, 1).bytes,
                                                             test_files::text("a sprite, or a sound")})));
    writeBytes("game/notes.txt", asText(makeBlock(Kind::text, 2).bytes));
    writeBytes("game/pal/level.pal", asText(makeBlock(Kind::screenColours, 1).bytes));
    // A DBE file wrapping a ramps block. No entry for it appears in the expected list.
    writeBytes("game/pics/title.dbe", asText(test_files::dbeFile(makeBlock(Kind::ramps, 3).bytes)));
    // Seven hundred sixty-eight zero bytes: a palette's size, but expected to be refused.
    writeBytes("game/zeros.bin", std::string(768, '\0'));
    writeBytes("game/high.bin", asText(makeBlock(Kind::oneHigh, 2).bytes));
    writeBytes("game/level.jasc", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n");
    // A code stream whose decoded content is a palette. It is found under the stream's path alone.
    writeBytes("game/CODE.LZW", asText(test_files::encoded(makeBlock(Kind::greyRepeated, 1).bytes)));
  }

  // Joins with "/", the form paletteAt is handed here. What searchPalettes reports uses the system
  // separator, hence `sep` below.
  std::string at(const std::string& name) const { return (folder_ / name).generic_string(); }
};

TEST_F(PaletteSearch, FindsPalettesInFilesAndMembersAndPassesOverDecoys) {
  const auto search = searchPalettes({at("game")}, 2);
  EXPECT_TRUE(search.errors.empty());
  // A WHERE is shown as paths are, with the system's own separator.
  const std::string game = at("game");
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  // The order is that of the inputs' paths, as PaletteSearch::palettes promises. notes.txt,
  // zeros.bin, high.bin and the DBE's block are absent.
  EXPECT_EQ(wheres(search.palettes),
            (std::vector<std::string>{game + sep + "CODE.LZW", game + sep + "DATA.AP:3", game + sep + "level.jasc",
                                      game + sep + "pal" + sep + "level.pal"}));
  const FoundPalette& member = search.palettes[1];
  // An AP member is named by its number, not by a stored name.
  EXPECT_EQ(member.member, "3");
  EXPECT_EQ(member.relativePath, "game/DATA.AP");
  EXPECT_EQ(member.form, pictures::PaletteForm::vgaRgb);
  EXPECT_EQ(search.palettes[2].form, pictures::PaletteForm::jasc);
  // The JASC file lists two colours, and both are distinct.
  EXPECT_EQ(search.palettes[2].distinctColours, 2u);
  EXPECT_EQ(search.palettes[3].relativePath, "game/pal/level.pal");
}

TEST_F(PaletteSearch, ReadsOnePaletteByWhereItIs) {
  struct Case {
    std::string where;
    std::string error;  // empty: found
  };
  // A file whose own name ends in "@" and digits is that file, not an offset.
  writeBytes("game/pal/pal@12", asText(makeBlock(Kind::screenColours, 2).bytes));
  const std::string game = at("game");
  // DATA.AP:2 is the oneHigh decoy. Member 9 does not exist. The bare archive gets the hint to
  // name a member. none.pal does not exist.
  for (const Case& c : {Case{game + "/DATA.AP:3", ""}, Case{game + "/pal/level.pal", ""}, Case{game + "/CODE.LZW", ""},
                        Case{game + "/pal/pal@12", ""},
                        Case{game + "/DATA.AP:2", game + "/DATA.AP:2: not a palette"},
                        Case{game + "/DATA.AP:9", game + "/DATA.AP: no member 9"},
                        Case{game + "/DATA.AP", game + "/DATA.AP: not a palette (an archive: name one of its members after a colon)"},
                        Case{game + "/zeros.bin", game + "/zeros.bin: not a palette"},
                        Case{game + "/none.pal", game + "/none.pal: no such file"}}) {
    SCOPED_TRACE(c.where);
    std::string error;
    const auto found = paletteAt(c.where, error);
    EXPECT_EQ(found.has_value(), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (found) {
      // namedInput keeps the given text, so the WHERE found repeats the one asked for, "/"
      // separators included.
      EXPECT_EQ(found->where, c.where);
    }
  }
}

// A palette inside a bigger file, code stream (found in its decoded bytes)
// or member is named by its offset there, and read back by that name.
TEST_F(PaletteSearch, FindsPalettesInsideBiggerFilesStreamsAndMembers) {
  using pictures::test_palettes::Filler;
  using pictures::test_palettes::Place;
  const auto inside = [](Kind kind, Filler filler, Place place, std::uint32_t seed) {
    // The block is placed inside 3000 bytes of the given filler, and `offset` is where it lands.
    return pictures::test_palettes::embed(makeBlock(kind, seed), filler, place, 3000, seed);
  };
  const auto level = inside(Kind::ramps, Filler::text, Place::middle, 1);
  const auto code = inside(Kind::screenColours, Filler::code, Place::end, 2);
  const auto member = inside(Kind::greyRepeated, Filler::noise, Place::start, 3);
  std::filesystem::create_directories(path("inside"));
  writeBytes("inside/LEVEL.DAT", asText(level.bytes));
  writeBytes("inside/CODE.LZW", asText(test_files::encoded(code.bytes)));
  writeBytes("inside/DATA.AP", asText(test_files::apArchive({test_files::text("a sprite"), member.bytes})));
  // Filler alone, with no palette in it, must yield nothing.
  writeBytes("inside/TILES.DAT", asText(pictures::test_palettes::makeFiller(Filler::tileMap, 3000, 4)));
  const std::string folder = at("inside");
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  const auto search = searchPalettes({folder}, 2);
  // The AP member starts with its palette but is larger than one, so it is a palette at offset 0
  // and not a whole member, hence "@0".
  const std::vector<std::string> expected = {folder + sep + "CODE.LZW@" + std::to_string(code.offset),
                                             folder + sep + "DATA.AP:2@0",
                                             folder + sep + "LEVEL.DAT@" + std::to_string(level.offset)};
  EXPECT_EQ(wheres(search.palettes), expected);
  for (const FoundPalette& found : search.palettes) {
    SCOPED_TRACE(found.where);
    std::string error;
    // Each reported WHERE must lead back to the same colours and offset.
    const auto again = paletteAt(found.where, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->colours, found.colours);
    EXPECT_EQ(again->offset, found.offset);
  }
  std::string error;
  // Three bytes past the real offset there is no palette, and the message repeats the WHERE.
  EXPECT_FALSE(paletteAt(folder + "/LEVEL.DAT@" + std::to_string(level.offset + 3), error));
  EXPECT_EQ(error, folder + "/LEVEL.DAT@" + std::to_string(level.offset + 3) + ": not a palette");
  // A palette that is a whole member keeps its name without an offset.
  EXPECT_FALSE(paletteAt(at("game") + "/DATA.AP:3@0", error));
  EXPECT_TRUE(paletteAt(at("game") + "/DATA.AP:3", error));
}

// Traced: "a/b/c/d/pic.dbe" gets the deepest holder, "a/b/DATA.AP". "a/bb/pic.dbe" falls back to
// folder "a". "d/pic.dbe" and "pic.dbe" have no holder and get the first palette.
TEST(NearestPalette, PrefersItsOwnFolderThenTheFoldersAboveThenTheFirst) {
  std::vector<FoundPalette> found(4);
  const char* paths[] = {"a/one.pal", "a/b/DATA.AP", "c/three.pal", "a/b/later.pal"};
  // Only relativePath steers the choice; `where` is set too so the result can be checked by it.
  for (std::size_t i = 0; i < found.size(); ++i) found[i].relativePath = found[i].where = paths[i];
  struct Case {
    std::string picture, nearest;
  };
  for (const Case& c : {Case{"a/b/pic.dbe", "a/b/DATA.AP"}, Case{"a/b/c/d/pic.dbe", "a/b/DATA.AP"},
                        Case{"a/pic.dbe", "a/one.pal"}, Case{"a/bb/pic.dbe", "a/one.pal"},
                        Case{"c/pic.dbe", "c/three.pal"}, Case{"d/pic.dbe", "a/one.pal"},
                        Case{"pic.dbe", "a/one.pal"}}) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(nearestPalette(found, c.picture)->where, c.nearest);
  }
  // "top.pal" lies in the empty folder, which holds every input, so "d/pic.dbe" now finds it
  // instead of falling back to the first palette.
  found.push_back({});
  found.back().where = found.back().relativePath = "top.pal";
  EXPECT_EQ(nearestPalette(found, "d/pic.dbe")->where, "top.pal");
  EXPECT_EQ(nearestPalette({}, "pic.dbe"), nullptr);
}

}  // namespace
}  // namespace uakm
