/*
 * Tests that loadPaletteFile gives the same colours from an indexed PNG and from a JASC text file.
 * They also check that each refusal starts with the file name and a reason, for a file too short
 * to be a palette, a truncated PNG and a missing file.
 */
#include "uakm/files/palette_loading.h"

#include <gtest/gtest.h>

#include "platform/png_image.h"
#include "platform/test_folder.h"

namespace uakm {
namespace {

class PaletteLoading : public platform::InTestFolder {};

TEST_F(PaletteLoading, ReadsAPngsPaletteAndTheTextForms) {
  const std::vector<platform::Rgb> colours{{10, 20, 30}, {40, 50, 60}};
  // A two-by-one indexed picture, so the PNG's palette holds exactly the two colours under test.
  const std::vector<std::uint8_t> png = platform::encodeIndexedPng(2, 1, colours, std::vector<std::uint8_t>{0, 1});
  writeBytes("pal.png", std::string(png.begin(), png.end()));
  writeBytes("pal.txt", "JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n40 50 60\r\n");
  for (const char* name : {"pal.png", "pal.txt"}) {
    SCOPED_TRACE(name);
    const LoadedPalette loaded = loadPaletteFile(path(name));
    ASSERT_TRUE(loaded.palette) << loaded.error;
    EXPECT_EQ((*loaded.palette)[0], colours[0]);
    EXPECT_EQ((*loaded.palette)[1], colours[1]);
    // Entries beyond the colours the file gives read as black in both forms.
    EXPECT_EQ((*loaded.palette)[2], (platform::Rgb{0, 0, 0}));
  }
}

TEST_F(PaletteLoading, RefusesNamingTheFileAndWhy) {
  // Seven hundred bytes are fewer than a 768-byte palette, and readPaletteFile answers "too
  // short".
  writeBytes("short.pal", std::string(700, '\1'));
  // The PNG signature followed by the start of a header chunk that is then cut off. looksLikePng
  // accepts it, so the failure comes from decodePng.
  writeBytes("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  const std::string missing = path("missing.pal");
  struct Case {
    std::string file;
    std::string begins;
  };
  for (const Case& c : {Case{path("short.pal"), path("short.pal") + ": not a palette: too short"},
                        Case{path("cut.png"), path("cut.png") + ": not a palette: "},
                        Case{missing, missing + ": cannot be read: "}}) {
    SCOPED_TRACE(c.file);
    const LoadedPalette loaded = loadPaletteFile(c.file);
    EXPECT_FALSE(loaded.palette);
    EXPECT_TRUE(loaded.error.starts_with(c.begins)) << loaded.error;
  }
}

}  // namespace
}  // namespace uakm
