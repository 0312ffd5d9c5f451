/*
 * Tests readMember on a test folder that holds title.raw and a picture of it, title.png, made from
 * kRaw with gamePalette. SetUp records both digests in `member_` as an unpack would. Each test
 * then edits or removes a file and checks the content, `unchanged` and the note. The parameterized
 * MemberRefusalTest applies one change per case and checks only the start of the refusal.
 */
#include "uakm/files/member_reading.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/png_image.h"
#include "platform/sha256.h"
#include "platform/test_folder.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {
namespace {

namespace fs = std::filesystem;

// A 4 x 2 picture whose palette holds red twice, at 3 and 4.
const pictures::PictureSize kSize{4, 2, 0, pictures::SizeSource::given};
// One palette index per pixel, 4 x 2 = 8 of them. Index 200 is the highest used, which is why 201
// palette entries are enough further down.
const Bytes kRaw = {3, 4, 4, 3, 10, 200, 11, 12};

// Entries 3 and 4 are the same red. Swapping them changes the indices but not the colours, and
// AnEditedPictureGivesItsPixels expects the swap to survive the round trip.
pictures::Palette gamePalette() {
  pictures::Palette palette = pictures::greyRamp();
  palette[3] = palette[4] = {255, 0, 0};
  return palette;
}

// `colours` cuts the palette written into the PNG to its first entries, as an editor that drops
// unused ones would.
Bytes pngOf(const Bytes& indices, std::size_t colours = pictures::kPaletteColours) {
  const pictures::Palette palette = gamePalette();
  return platform::encodeIndexedPng(kSize.width, kSize.height, std::span(palette).first(colours), indices);
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MemberReadingTest : public platform::InTestFolder {
 protected:
  void SetUp() override {
    InTestFolder::SetUp();
    write("title.raw", kRaw);
    write("title.png", pngOf(kRaw));
    member_.file = "title.raw";
    member_.sha256 = platform::sha256Hex(kRaw);
    // The digests stand in for the manifest's record, so files left as written count as unedited.
    member_.picture = PictureRecord{"title.png", platform::sha256Hex(pngOf(kRaw)), kSize, gamePalette()};
  }

  void write(const std::string& name, const Bytes& bytes) const { writeFile(folder_ / name, bytes); }

  // No unfinished list is given, so no file is treated as left by an interrupted unpack.
  MemberReading read(bool nearest = false) const { return readMember(folder_, member_, nearest); }

  ManifestMember member_;
};

TEST_F(MemberReadingTest, UneditedFilesGiveTheRawFile) {
  const MemberReading reading = read();
  ASSERT_TRUE(reading.content) << reading.refusal;
  EXPECT_EQ(*reading.content, kRaw);
  EXPECT_TRUE(reading.unchanged);
  EXPECT_EQ(reading.note, "");
}

TEST_F(MemberReadingTest, TheRawFileWinsWhenItAloneChangedOrThePictureIsGone) {
  const Bytes edited = {1, 2, 3, 4, 5, 6, 7, 8};
  write("title.raw", edited);
  // The second pass removes the picture. A missing picture counts as unedited, so the edited raw
  // file must still win.
  for (const bool pictureGone : {false, true}) {
    if (pictureGone) fs::remove(path("title.png"));
    const MemberReading reading = read();
    ASSERT_TRUE(reading.content) << reading.refusal;
    EXPECT_EQ(*reading.content, edited);
    EXPECT_FALSE(reading.unchanged);
  }
}

TEST_F(MemberReadingTest, AnEditedPictureGivesItsPixels) {
  // The indices differ from kRaw in the 3/4 swap and in the last pixel (12 becomes 13), so the
  // content must follow the picture's indices.
  const Bytes edited = {4, 3, 3, 4, 10, 200, 11, 13};
  write("title.png", pngOf(edited));
  const MemberReading reading = read();
  ASSERT_TRUE(reading.content) << reading.refusal;
  EXPECT_EQ(*reading.content, edited);
  EXPECT_FALSE(reading.unchanged);
  EXPECT_EQ(reading.note, "taken from its edited picture \"title.png\"");
}

TEST_F(MemberReadingTest, APictureSavedAfreshWithTheSamePixelsIsUnchanged) {
  write("title.png", pngOf(kRaw, 201));  // the editor dropped the unused end of the palette
  const MemberReading reading = read();
  ASSERT_TRUE(reading.content) << reading.refusal;
  EXPECT_EQ(*reading.content, kRaw);
  EXPECT_TRUE(reading.unchanged);
}

TEST_F(MemberReadingTest, NearestColoursAreCountedInTheNote) {
  pictures::Palette shifted = gamePalette();
  // Pixels with indices 11 and 12 sit at (2, 1) and (3, 1); row-major, 1 * 4 + 2 = 6, and kRaw[6]
  // is 11. Their new colours match no entry, so the first one reported is at (2, 1).
  shifted[11] = {1, 0, 0};  // both nearest to black
  shifted[12] = {0, 0, 1};
  write("title.png", platform::encodeIndexedPng(kSize.width, kSize.height, shifted, kRaw));

  const MemberReading refusal = read();
  EXPECT_FALSE(refusal.content);
  EXPECT_EQ(refusal.refusal,
            "picture \"title.png\": the pixel at (2, 1) has the colour #010000, which is in no palette entry (2 "
            "pixels in all have colours in no entry); pack with --nearest to give such pixels the nearest palette "
            "colour");

  const MemberReading reading = read(true);
  ASSERT_TRUE(reading.content) << reading.refusal;
  // With `nearest`, both off-palette pixels become index 0, the entry nearest to black.
  EXPECT_EQ(*reading.content, (Bytes{3, 4, 4, 3, 10, 200, 0, 0}));
  EXPECT_EQ(reading.note,
            "taken from its edited picture \"title.png\": 2 pixels given the nearest palette colour, "
            "the first at (2, 1) (#010000)");
}

// A refusal case: a name for test output, a change applied to the fixture's folder or member, and
// the expected beginning of the message.
struct Refusal {
  const char* what;
  void (*change)(const fs::path& folder, ManifestMember& member);
  std::string message;  // its beginning
};

// Lets gtest name each case by its `what` instead of dumping its bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class MemberRefusalTest : public MemberReadingTest, public testing::WithParamInterface<Refusal> {};

TEST_P(MemberRefusalTest, NamesTheFile) {
  GetParam().change(folder_, member_);
  const MemberReading reading = read();
  EXPECT_FALSE(reading.content);
  // Only a prefix is compared, so system-supplied detail after it, such as the decoder's error
  // text, does not matter.
  EXPECT_EQ(reading.refusal.substr(0, GetParam().message.size()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MemberRefusalTest,
    testing::Values(
        Refusal{"both edited",
                [](const fs::path& folder, ManifestMember&) {
                  // Both files now differ from their recorded digests, which gives the conflict.
                  writeFile(folder / "title.raw", Bytes(8, 1));
                  writeFile(folder / "title.png", pngOf(Bytes(8, 2)));
                },
                "file \"title.raw\" and its picture \"title.png\" were both edited since unpack; put one of them "
                "back as it was"},
        Refusal{"not a PNG",
                [](const fs::path& folder, ManifestMember&) { writeFile(folder / "title.png", Bytes{'n', 'o'}); },
                "picture \"title.png\": not a readable PNG: "},
        Refusal{"another size",
                [](const fs::path& folder, ManifestMember&) {
                  const pictures::Palette palette = gamePalette();
                  // The same eight indices laid out as 2 x 4, so only the size differs from the
                  // record.
                  writeFile(folder / "title.png", platform::encodeIndexedPng(2, 4, palette, kRaw));
                },
                "picture \"title.png\": the picture is 2 x 4 pixels, but 4 x 2 was recorded"},
        Refusal{"a folder",
                [](const fs::path& folder, ManifestMember&) {
                  fs::remove(folder / "title.png");
                  // A folder now stands where the picture should be.
                  fs::create_directory(folder / "title.png");
                },
                "picture \"title.png\" is not a regular file"},
        Refusal{"outside", [](const fs::path&, ManifestMember& member) { member.picture->file = "../title.png"; },
                "picture \"" + withNativeSeparators("../title.png") + "\" leads outside "},
        Refusal{"raw missing",
                [](const fs::path& folder, ManifestMember&) { fs::remove(folder / "title.raw"); },
                "file \"title.raw\" is missing"}));

}  // namespace
}  // namespace uakm
