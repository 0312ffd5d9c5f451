/*
 * Checks readPaletteFile and paletteFromPng from tables: each accepted form with its form, count
 * of given colours and sample entries, padding included; the rounding of 6-bit values; refusals,
 * matched by a telling part of their message; the 256-colour limit of GIMP text; and the PNG route
 * with its signature check.
 */
#include "uakm/pictures/palette_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The text's characters as bytes, without a terminating zero.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// 768 bytes whose colour i is (i, 2i, 3i) of `largest + 1`.
Bytes rgbFile(unsigned largest) {
  Bytes bytes;
  for (unsigned i = 0; i < 256; ++i) {
    // With largest 255 the modulus is 256, so entry 100 is (100, 200, 300 % 256 = 44); with 63 it
    // is 64, so entry 32 is (32, 0, 32), widened to (130, 0, 130).
    for (unsigned factor = 1; factor <= 3; ++factor) bytes.push_back(static_cast<std::uint8_t>(i * factor % (largest + 1)));
  }
  return bytes;
}

// One row of the accepted table: the bytes, the form and count expected, and entries to compare.
struct Accepted {
  std::string what;
  Bytes bytes;
  PaletteForm form;
  std::size_t colours;
  std::vector<std::pair<std::size_t, Rgb>> entries;  // some entries and their colours
};

// In the third case entry 255's blue becomes 64, so the whole file is read as 8-bit and entry 63
// keeps its raw (63, 126 % 64, 189 % 64) = (63, 62, 61).
TEST(PaletteFile, ReadsEveryForm) {
  const std::vector<Accepted> cases = {
      {"8-bit RGB", rgbFile(255), PaletteForm::rgb, 256, {{0, {0, 0, 0}}, {100, {100, 200, 44}}, {255, {255, 254, 253}}}},
      {"6-bit RGB",
       rgbFile(63),
       PaletteForm::vgaRgb,
       256,
       {{1, {4, 8, 12}}, {21, {85, 170, 255}}, {32, {130, 0, 130}}, {63, {255, 251, 247}}}},
      {"one byte over 63 is 8-bit", [] { Bytes b = rgbFile(63); b[767] = 64; return b; }(), PaletteForm::rgb, 256,
       {{63, {63, 62, 61}}, {255, {63, 62, 64}}}},
      {"JASC-PAL", bytesOf("JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 255 0\r\n1 2 3\r\n"), PaletteForm::jasc, 3,
       {{0, {255, 0, 0}}, {2, {1, 2, 3}}, {3, {0, 0, 0}}, {255, {0, 0, 0}}}},
      {"JASC-PAL with LF and no last newline", bytesOf("JASC-PAL\n0100\n2\n9 8 7\n  6\t5 4"), PaletteForm::jasc, 2,
       {{0, {9, 8, 7}}, {1, {6, 5, 4}}}},
      {"GIMP", bytesOf("GIMP Palette\nName: Game\nColumns: 16\n#\n# comment\n255 255 255\tWhite\n  0   0 128 Navy blue\n\n10 20 30\n"),
       PaletteForm::gimp, 3, {{0, {255, 255, 255}}, {1, {0, 0, 128}}, {2, {10, 20, 30}}, {3, {0, 0, 0}}}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.what);
    const PaletteRead read = readPaletteFile(c.bytes);
    // ASSERT ends this case on a refusal and prints the reader's message.
    ASSERT_TRUE(read.palette) << read.error;
    EXPECT_EQ(read.form, c.form);
    EXPECT_EQ(read.colours, c.colours);
    for (const auto& [index, colour] : c.entries) EXPECT_EQ((*read.palette)[index], colour) << index;
  }
}

// v * 255 / 63, rounded: both ends reach 0 and 255, the steps stay even.
TEST(PaletteFile, ScalesSixBitValuesEvenly) {
  // Only the red of entries 0 to 63 is set; every byte stays at most 63, so the file goes the VGA
  // route.
  Bytes bytes(768, 0);
  for (unsigned v = 0; v < 64; ++v) bytes[3 * v] = static_cast<std::uint8_t>(v);
  const Palette palette = *readPaletteFile(bytes).palette;
  for (unsigned v = 0; v < 64; ++v) {
    const double exact = v * 255.0 / 63.0;
    // Within half a step of the exact quotient means rounded, not truncated: 32 gives 129.52, so
    // 130, where truncating would give 129 and fail.
    EXPECT_LE(std::abs(palette[v].r - exact), 0.5) << v;
  }
  EXPECT_EQ(palette[63].r, 255);
}

TEST(PaletteFile, RefusesBrokenFilesSayingWhy) {
  struct Refused {
    std::string what;
    Bytes bytes;
    std::string message;
  };
  // The two-numbers row expects found "": the third word read at the end of that line is empty.
  const std::vector<Refused> cases = {
      {"empty", {}, "too short for a palette: 0 bytes"},
      {"too short", Bytes(767, 1), "too short for a palette: 767 bytes, where 768 bytes of RGB are expected"},
      {"too long", Bytes(769, 1), "769 bytes, neither"},
      {"bad JASC version", bytesOf("JASC-PAL\n0200\n1\n0 0 0\n"), "JASC-PAL palette: line 2: the version is \"0200\""},
      {"JASC without version", bytesOf("JASC-PAL\n"), "JASC-PAL palette: line 2: the version is \"\""},
      {"JASC count not a number", bytesOf("JASC-PAL\n0100\nmany\n"), "line 3: the number of colours is \"many\""},
      {"JASC count over 256", bytesOf("JASC-PAL\n0100\n257\n"), "not a number from 1 to 256"},
      {"JASC count 0", bytesOf("JASC-PAL\n0100\n0\n"), "not a number from 1 to 256"},
      {"JASC too few colours", bytesOf("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), "3 colours announced, only 2 given"},
      {"JASC too many colours", bytesOf("JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n"), "line 5: more colours than the 1 announced"},
      {"JASC value over 255", bytesOf("JASC-PAL\n0100\n1\n1 256 3\n"), "line 4: the value 256 is over 255"},
      {"JASC bad number", bytesOf("JASC-PAL\n0100\n1\n1 -2 3\n"), "line 4: expected three numbers r g b, found \"-2\""},
      {"JASC two numbers", bytesOf("JASC-PAL\n0100\n1\n1 2\n"), "line 4: expected three numbers r g b, found \"\""},
      {"JASC four numbers", bytesOf("JASC-PAL\n0100\n1\n1 2 3 4\n"), "line 4: more than three numbers"},
      {"GIMP without colours", bytesOf("GIMP Palette\nName: x\n"), "GIMP palette: no colours"},
      {"GIMP value over 255", bytesOf("GIMP Palette\n1 2 3 a\n300 0 0 b\n"), "GIMP palette: line 3: the value 300 is over 255"},
      {"GIMP hex values", bytesOf("GIMP Palette\n0x10 0 0\n"), "line 2: expected three numbers r g b, found \"0x10\""},
      {"a PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "a PNG file"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    const PaletteRead read = readPaletteFile(c.bytes);
    EXPECT_FALSE(read.palette);
    // A substring match: each row's message need be only the part that tells its refusal apart.
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
  }
}

TEST(PaletteFile, RefusesMoreThan256GimpColours) {
  std::string text = "GIMP Palette\n";
  for (int i = 0; i < 256; ++i) text += "1 2 3\n";
  EXPECT_TRUE(readPaletteFile(bytesOf(text)).palette);
  const PaletteRead read = readPaletteFile(bytesOf(text + "4 5 6\n"));
  EXPECT_FALSE(read.palette);
  EXPECT_EQ(read.error, "GIMP palette: line 258: more than 256 colours");
}

TEST(PaletteFile, TakesThePaletteOfAPng) {
  const std::vector<Rgb> entries = {{1, 2, 3}, {250, 251, 252}};
  const PaletteRead read = paletteFromPng(entries);
  ASSERT_TRUE(read.palette);
  EXPECT_EQ(read.form, PaletteForm::png);
  EXPECT_EQ(read.colours, 2u);
  EXPECT_EQ((*read.palette)[1], entries[1]);
  // Entries past the two given come out black.
  EXPECT_EQ((*read.palette)[2], (Rgb{0, 0, 0}));
  EXPECT_EQ(paletteFromPng({}).error, "PNG without a palette: it is not an indexed picture");
  // 257 entries are one more than a palette holds.
  EXPECT_FALSE(paletteFromPng(std::vector<Rgb>(257)).palette);
  EXPECT_TRUE(looksLikePng(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // Seven of the eight signature bytes are not enough.
  EXPECT_FALSE(looksLikePng(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}));
}

}  // namespace
}  // namespace uakm::pictures
