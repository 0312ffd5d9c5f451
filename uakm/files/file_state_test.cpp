/*
 * Builds small folders and checks that every reader of them agrees on a file's state. A
 * parameterised test sets up one picture per situation: the PNG in place, what waits beside it,
 * and whether the record says which PNG a change replaced. It then asks checkPicture for the state
 * and readMember for what pack would take, and both must fit the same expected state. A second
 * test walks the cases of a palette file and its text twin through checkPaletteTwin, editedFilesOf
 * and readMember, and asks them all for one verdict.
 */
#include "uakm/files/file_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/sha256.h"
#include "platform/test_folder.h"
#include "uakm/files/member_reading.h"
#include "uakm/pictures/palette_twin.h"
#include "uakm/pictures/test_palettes.h"

namespace uakm {
namespace {

// What a folder may hold for one picture: the PNG in place, the PNG that
// waits beside it, and whether the record says which one a change replaced.
enum class InPlace { recorded, replaced, edited, gone };
// `recorded` is a PNG beside that has the record's digest, the new PNG a cut-short change left;
// `stale` is one with any other digest.
enum class Beside { nothing, recorded, stale };

// One row of the table: the folder to build, and the state and editedOverWaiting that checkPicture
// must give for it.
struct Situation {
  const char* name;
  InPlace inPlace;
  Beside beside;
  bool recordReplaces;
  // Puts "p.png" on the unfinished list given to both readers.
  bool listedUnfinished;
  FileState state;
  bool editedOverWaiting;
};

// Rows that differ only in what is beside or in recordReplaces show the rule: the PNG beside is
// taken only when it has the recorded digest, the record names a replaced PNG, and the PNG in
// place is that replaced one or is gone.
const Situation kSituations[] = {
    {"as written", InPlace::recorded, Beside::nothing, false, false, FileState::written, false},
    {"as written, a stray new PNG beside", InPlace::recorded, Beside::stale, true, false, FileState::written, false},
    {"edited", InPlace::edited, Beside::nothing, false, false, FileState::edited, false},
    {"edited, listed unfinished", InPlace::edited, Beside::nothing, false, true, FileState::unfinished, false},
    {"gone", InPlace::gone, Beside::nothing, false, false, FileState::missing, false},
    {"change waits, old PNG in place", InPlace::replaced, Beside::recorded, true, false, FileState::waiting, false},
    {"change waits, PNG gone", InPlace::gone, Beside::recorded, true, false, FileState::waiting, false},
    {"change waits, PNG edited", InPlace::edited, Beside::recorded, true, false, FileState::edited, true},
    // A new PNG that matches a record which replaced nothing is never taken.
    {"matching PNG beside a record that replaced nothing", InPlace::replaced, Beside::recorded, false, false,
     FileState::edited, false},
    {"stale PNG beside, old PNG in place", InPlace::replaced, Beside::stale, true, false, FileState::edited, false},
};

// Each byte string differs, so each has its own digest: the record holds kNewPng's digest, the
// replaced record holds kOldPng's, and kEditedPng and kStalePng match neither.
const Bytes kRaw = {1, 2, 3};
const Bytes kOldPng = {'o', 'l', 'd'};
const Bytes kNewPng = {'n', 'e', 'w'};
const Bytes kEditedPng = {'e', 'd', 'i', 't'};
const Bytes kStalePng = {'s', 't', 'a', 'l', 'e'};

class FileStateTest : public platform::InTestFolder, public testing::WithParamInterface<Situation> {
 protected:
  // writeBytes takes text, so the bytes are copied into a string of the same bytes.
  void write(const std::string& name, const Bytes& bytes) const {
    writeBytes(name, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_P(FileStateTest, EveryReaderJudgesThePictureAlike) {
  const Situation& situation = GetParam();
  write("p.raw", kRaw);
  ManifestMember member;
  member.file = "p.raw";
  member.sha256 = platform::sha256Hex(kRaw);
  // The record names kNewPng as the PNG it wrote, so a "p.png" holding kNewPng is `written`.
  PictureRecord record{"p.png", platform::sha256Hex(kNewPng), {3, 1, 0, pictures::SizeSource::given},
                       pictures::greyRamp()};
  if (situation.recordReplaces) {
    PictureRecord old = record;
    old.sha256 = platform::sha256Hex(kOldPng);
    // Only with this link is kOldPng in place known as the PNG the change replaced, and not as an
    // edit.
    record.replaces = std::make_shared<const PictureRecord>(old);
  }
  // Copied after `replaces` is set, so readMember sees the same record that checkPicture is given.
  member.picture = record;
  switch (situation.inPlace) {
    case InPlace::recorded: write("p.png", kNewPng); break;
    case InPlace::replaced: write("p.png", kOldPng); break;
    case InPlace::edited: write("p.png", kEditedPng); break;
    case InPlace::gone: break;
  }
  if (situation.beside != Beside::nothing) {
    // The waiting name is made the same way the code under test makes it, so the test agrees with
    // it on the suffix.
    write(pendingPictureFile("p.png"), situation.beside == Beside::recorded ? kNewPng : kStalePng);
  }
  const std::set<std::string> unfinished =
      situation.listedUnfinished ? std::set<std::string>{"p.png"} : std::set<std::string>{};

  const CheckedFile checked = checkPicture(folder_, record, unfinished);
  EXPECT_EQ(checked.state, situation.state);
  EXPECT_EQ(checked.editedOverWaiting, situation.editedOverWaiting);
  // For `waiting` the bytes a reader gets are the PNG beside, not the old one in place.
  if (checked.state == FileState::waiting) {
    EXPECT_EQ(*checked.bytes, kNewPng);
  }

  // Pack takes the picture's pixels only for what the outline calls edited;
  // these PNGs are no pictures, so taking them is a refusal naming the PNG.
  const MemberReading reading = readMember(folder_, member, false, unfinished);
  // A picture taken by pack fails to decode, because these bytes are not a PNG. So a refusal that
  // starts by naming the picture, with no content and no unfinished flag, shows that pack tried to
  // take it.
  const bool pictureTaken =
      !reading.content && !reading.unfinished && reading.refusal.find("picture \"p.png\"") == 0;
  // An edit made over a waiting change is not taken, because it was made on the earlier layout;
  // readMember refuses it with its own advice instead.
  EXPECT_EQ(pictureTaken, situation.state == FileState::edited && !situation.editedOverWaiting) << reading.refusal;
  // For written, missing and waiting, pack keeps the member's own file unchanged.
  if (situation.state != FileState::edited && situation.state != FileState::unfinished) {
    ASSERT_TRUE(reading.content) << reading.refusal;
    EXPECT_EQ(*reading.content, kRaw);
  }
  EXPECT_EQ(reading.unfinished, situation.state == FileState::unfinished);
  // The refusal names the PNG that waits and the command that keeps the edit.
  if (situation.editedOverWaiting) {
    EXPECT_NE(reading.refusal.find("p.png.uakm-new"), std::string::npos) << reading.refusal;
    EXPECT_NE(reading.refusal.find("uakm picture --keep-edit"), std::string::npos) << reading.refusal;
  }
}

// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Situations, FileStateTest, testing::ValuesIn(kSituations),
                         [](const testing::TestParamInfo<Situation>& each) {
                           std::string name;
                           // Test names may hold only letters, digits and '_', so every other
                           // character becomes '_': "as written, a stray new PNG beside" gives
                           // "as_written__a_stray_new_PNG_beside".
                           for (const char* c = each.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

class PaletteTwinStateTest : public platform::InTestFolder {};

// The twin's state as pack, the outline and `unpack --force` see it.
TEST_F(PaletteTwinStateTest, EveryReaderJudgesTheTwinAlike) {
  // A palette block and the twin text written for it under the name "PAL".
  const Bytes vga = pictures::test_palettes::makeBlock(pictures::test_palettes::Kind::ramps, 5).bytes;
  const std::string written = pictures::paletteTwinText(vga, "PAL");
  std::string recoloured = written;
  // Swaps the 11 characters before the "Index 1" line, which are that colour's value, to recolour
  // index 1 in the twin.
  recoloured.replace(recoloured.find("\tIndex 1\n") - 11, 11, "252   0   0");
  Bytes recolouredVga = vga;
  // Index 1 lies at bytes 3 to 5, three bytes to a colour. These are the bytes that pack must make
  // from the recoloured twin.
  recolouredVga[3] = 62, recolouredVga[4] = 0, recolouredVga[5] = 0;
  Bytes editedVga = vga;
  // An edit of the palette file itself, at a colour that the recolouring leaves alone.
  editedVga[0] = 9;
  const struct {
    const char* what;
    std::optional<std::string> twin;  // none: gone
    Bytes file;
    bool listedUnfinished;
    FileState state;
    std::optional<Bytes> packed;      // none: refused
    std::vector<std::string> edited;  // what unpack --force keeps
  } cases[] = {
      {"as written", written, vga, false, FileState::written, vga, {}},
      {"recoloured", recoloured, vga, false, FileState::edited, recolouredVga, {"PAL.gpl"}},
      {"gone", std::nullopt, vga, false, FileState::missing, vga, {}},
      {"bytes edited, twin as written", written, editedVga, false, FileState::written, editedVga, {"PAL"}},
      {"both edited", recoloured, editedVga, false, FileState::edited, std::nullopt, {"PAL", "PAL.gpl"}},
      {"recoloured, listed unfinished", recoloured, vga, true, FileState::unfinished, std::nullopt, {}},
  };
  // Each case rewrites both files in the same folder, so no state from an earlier case is carried
  // over.
  for (const auto& each : cases) {
    // Removed first so that the "gone" case really has no twin, whatever the case before it wrote.
    std::filesystem::remove(folder_ / "PAL.gpl");
    if (each.twin) writeBytes("PAL.gpl", *each.twin);
    writeBytes("PAL", std::string(each.file.begin(), each.file.end()));
    ManifestInput input;
    input.format = Format::palette;
    ManifestMember& member = input.members.emplace_back();
    member.file = "PAL";
    // The record holds the unedited palette's digest, so editedVga in the file counts as an edit.
    member.sha256 = platform::sha256Hex(vga);
    // The twin's recorded digest is that of the text as written, so any recolouring makes the twin
    // `edited`.
    member.paletteTwin = PaletteTwinRecord{"PAL.gpl", platform::sha256Hex(Bytes(written.begin(), written.end()))};
    const std::set<std::string> unfinished = each.listedUnfinished ? std::set<std::string>{"PAL.gpl"} : std::set<std::string>{};

    EXPECT_EQ(checkPaletteTwin(folder_, *member.paletteTwin, unfinished).state, each.state) << each.what;
    EXPECT_EQ(editedFilesOf(folder_, input, unfinished), each.edited) << each.what;
    const MemberReading reading = readMember(folder_, member, false, unfinished);
    EXPECT_EQ(reading.content, each.packed) << each.what << ": " << reading.refusal;
    // When both files were edited, pack refuses and names both. A file on the unfinished list is
    // refused for that reason instead, so its message is not checked here.
    if (!each.packed && !each.listedUnfinished) {
      EXPECT_EQ(reading.refusal, "file \"PAL\" and its palette \"PAL.gpl\" were both edited since unpack; put one of "
                                 "them back as it was") << each.what;
    }
    EXPECT_EQ(reading.unfinished, each.listedUnfinished) << each.what;
  }
}

}  // namespace
}  // namespace uakm
