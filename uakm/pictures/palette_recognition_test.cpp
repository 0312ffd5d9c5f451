/*
 * Tests recognisePalette, mayBePalette and palettesWithin on blocks from test_palettes and
 * pictures from test_screens. Parametrised cases name a block kind and whether it must be taken,
 * each tried with three seeds; single tests cover widening to full brightness, JASC-PAL and GIMP
 * text, and refusals. Two rating tests run a finder over a generated set, print how many palettes
 * are missed and how many other inputs give one, naming each wrong input, and fail only when a
 * rate passes its limit. palettesWithin is also checked on palettes embedded in filler, placed
 * side by side, and in pictures reduced to values below 64.
 */
#include "uakm/pictures/palette_recognition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "uakm/pictures/test_palettes.h"
#include "uakm/pictures/test_screens.h"

namespace uakm::pictures {
namespace {

using test_palettes::Kind;

// Text as bytes, without a terminating zero.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A block kind and whether recognisePalette must take it.
struct Case {
  Kind kind;
  bool found;
};

class PaletteRecognitionCase : public testing::TestWithParam<Case> {};

// Every block is 768 bytes, so mayBePalette holds on size alone; only recognisePalette tells these
// blocks apart.
TEST_P(PaletteRecognitionCase, TellsPalettesFromOtherBlocks) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const auto block = test_palettes::makeBlock(GetParam().kind, seed);
    SCOPED_TRACE(block.name);
    ASSERT_EQ(block.bytes.size(), 768u);
    EXPECT_TRUE(mayBePalette(block.bytes));
    const auto found = recognisePalette(block.bytes);
    EXPECT_EQ(found.has_value(), GetParam().found);
    if (found) {
      // A taken block of this size is read as VGA values, with at least kFewestFoundColours
      // distinct colours.
      EXPECT_EQ(found->form, PaletteForm::vgaRgb);
      EXPECT_GE(found->distinctColours, kFewestFoundColours);
    }
  }
}

// Five kinds that must be taken, then eight that must not.
INSTANTIATE_TEST_SUITE_P(Blocks, PaletteRecognitionCase,
                         testing::Values(Case{Kind::ramps, true}, Case{Kind::screenColours, true},
                                         Case{Kind::brightAt64, true}, Case{Kind::fewRamps, true},
                                         Case{Kind::greyRepeated, true}, Case{Kind::text, false},
                                         Case{Kind::digits, false}, Case{Kind::noise, false},
                                         Case{Kind::lowNoise, false}, Case{Kind::zeros, false},
                                         Case{Kind::oneHigh, false}, Case{Kind::fewColours, false},
                                         Case{Kind::tileMap, false}));

// Seed 1 of the repeated grey block is expected to run from black to white over 64 distinct
// colours.
TEST(PaletteRecognition, WidensSixBitValuesToFullBrightness) {
  auto block = test_palettes::makeBlock(Kind::greyRepeated, 1);
  auto found = recognisePalette(block.bytes);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->colours[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(found->colours[255], (Rgb{255, 255, 255}));  // 63
  EXPECT_EQ(found->distinctColours, 64u);
  // Where 64 is used, it is the brightest; 63 is then a little less.
  block.bytes[765] = block.bytes[766] = block.bytes[767] = 64;
  found = recognisePalette(block.bytes);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->colours[255], (Rgb{255, 255, 255}));
  // With 64 as full brightness, 63 widens to 63 * 255 / 64, about 251.02, so 251.
  EXPECT_EQ(found->colours[254].r, 251);
}

TEST(PaletteRecognition, ReadsPaletteText) {
  std::string jasc = "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 0 0\r\n255 0 0\r\n";
  auto found = recognisePalette(bytesOf(jasc));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->form, PaletteForm::jasc);
  // Counted over the three given entries only, where red repeats: black and red make 2.
  EXPECT_EQ(found->distinctColours, 2u);
  EXPECT_EQ(found->colours[1], (Rgb{255, 0, 0}));

  // The name, comment and header lines are passed over, so 10 20 30 is entry 1.
  const std::string gimp = "GIMP Palette\nName: level\n# dark\n  0   0   0 Black\n 10  20  30\n";
  found = recognisePalette(bytesOf(gimp));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->form, PaletteForm::gimp);
  EXPECT_EQ(found->colours[1], (Rgb{10, 20, 30}));

  // A JASC-PAL text of exactly 768 bytes is text, not VGA values.
  jasc.resize(768, '\n');
  // The padding adds only empty lines, which readJasc allows after the colours, and the text check
  // comes before the 768-byte check.
  found = recognisePalette(bytesOf(jasc));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->form, PaletteForm::jasc);
}

TEST(PaletteRecognition, RefusesWhatIsNoPalette) {
  // Refused in turn: a JASC count of 2 with one colour, a GIMP value of 300, "GIMP" too short for
  // the "GIMP Palette" start, 767 and 769 bytes that are neither text nor 768 long, and nothing at
  // all.
  for (const std::string& text :
       {std::string("JASC-PAL\n0100\n2\n0 0 0\n"), std::string("GIMP Palette\n300 0 0\n"), std::string("GIMP"),
        std::string(767, '\x01'), std::string(769, '\x01'), std::string()}) {
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_FALSE(recognisePalette(bytesOf(text)));
  }
  EXPECT_FALSE(mayBePalette(bytesOf(std::string(767, '\x01'))));
  // Four bytes cannot begin with the eight of "JASC-PAL".
  EXPECT_FALSE(mayBePalette(bytesOf("JASC")));
}

// A measure of the finder, not a fixed answer: on a generated set of
// palettes and other 768-byte blocks, how many palettes it misses and how
// many other blocks it takes for palettes, printed, and held low.
TEST(PaletteRecognition, RatesOnAGeneratedSet) {
  std::size_t palettes = 0, missed = 0, others = 0, falseFinds = 0;
  std::string wrong;
  // Each block carries a label, palette or not; it counts as wrong when the finder's answer
  // differs from that label.
  for (const auto& block : test_palettes::generatedSet()) {
    const bool found = recognisePalette(block.bytes).has_value();
    (block.isPalette ? palettes : others) += 1;
    if (found == block.isPalette) continue;
    (block.isPalette ? missed : falseFinds) += 1;
    wrong += "  " + block.name + (block.isPalette ? " missed\n" : " taken for a palette\n");
  }
  const double missRate = static_cast<double>(missed) / static_cast<double>(palettes);
  const double falseFindRate = static_cast<double>(falseFinds) / static_cast<double>(others);
  std::printf("palette finder: %zu of %zu palettes missed (%.1f %%), %zu of %zu other blocks taken (%.1f %%)\n%s",
              missed, palettes, 100 * missRate, falseFinds, others, 100 * falseFindRate, wrong.c_str());
  // Up to 2 % of palettes may be missed and up to 10 % of other blocks taken.
  EXPECT_LE(missRate, 0.02);
  EXPECT_LE(falseFindRate, 0.10);
}

}  // namespace
}  // namespace uakm::pictures

namespace uakm::pictures {
namespace {

using test_palettes::Filler;
using test_palettes::Place;

struct HiddenCase {
  Filler filler;
  Place place;
};

class PaletteWithinCase : public testing::TestWithParam<HiddenCase> {};

// For three palette kinds, the palette embedded in filler must be found once, at the offset embed
// reports, with the same colours as the block read alone; the same filler without a palette must
// give none.
TEST_P(PaletteWithinCase, FindsAPaletteOnceAtItsOffsetAndNothingWithoutIt) {
  for (const Kind kind : {Kind::ramps, Kind::screenColours, Kind::greyRepeated}) {
    const auto embedded =
        test_palettes::embed(test_palettes::makeBlock(kind, 7), GetParam().filler, GetParam().place, 5000, 3);
    SCOPED_TRACE(embedded.name);
    const auto found = palettesWithin(embedded.bytes);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].offset, embedded.offset);
    EXPECT_EQ(found[0].palette.colours, recognisePalette(test_palettes::makeBlock(kind, 7).bytes)->colours);
  }
  EXPECT_TRUE(palettesWithin(test_palettes::makeFiller(GetParam().filler, 5000, 3)).empty());
}

// Each of four fillers with each of three places: 12 cases.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PaletteWithinCase,
    testing::Values(HiddenCase{Filler::text, Place::start}, HiddenCase{Filler::text, Place::middle},
                    HiddenCase{Filler::text, Place::end}, HiddenCase{Filler::tileMap, Place::start},
                    HiddenCase{Filler::tileMap, Place::middle}, HiddenCase{Filler::tileMap, Place::end},
                    HiddenCase{Filler::code, Place::start}, HiddenCase{Filler::code, Place::middle},
                    HiddenCase{Filler::code, Place::end}, HiddenCase{Filler::noise, Place::start},
                    HiddenCase{Filler::noise, Place::middle}, HiddenCase{Filler::noise, Place::end}));

TEST(PalettesWithin, FindsTwoPalettesSideBySideAndNoneInShortOrHighBytes) {
  const auto first = test_palettes::makeBlock(Kind::ramps, 11).bytes;
  const auto second = test_palettes::makeBlock(Kind::screenColours, 12).bytes;
  std::vector<std::uint8_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  // The two blocks make one run of 1536 low bytes; candidates at 0 and 768 meet on the same
  // boundary, which the overlap test does not count as overlapping.
  const auto found = palettesWithin(both);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].offset, 0u);
  EXPECT_EQ(found[1].offset, 768u);
  // One byte short of a palette, or one byte of 65 in it: none.
  EXPECT_TRUE(palettesWithin(std::span(first).first(767)).empty());
  auto high = first;
  // 65 is above the 64 a run allows, cutting the block into runs of 400 and 367 bytes, each too
  // short.
  high[400] = 65;
  EXPECT_TRUE(palettesWithin(high).empty());
}

// The measure above for palettes hidden in bigger blocks of text, tile
// maps, code and noise, and for game-like pictures whose pixels are all
// below 64: how many palettes are missed or found at another offset, and
// how many blocks without a palette, or pictures, give one.
TEST(PalettesWithin, RatesOnAGeneratedSet) {
  std::size_t palettes = 0, missed = 0, others = 0, falseFinds = 0;
  std::string wrong;
  for (const auto& embedded : test_palettes::embeddedSet()) {
    const auto found = palettesWithin(embedded.bytes);
    (embedded.isPalette ? palettes : others) += 1;
    // A palette case is right only with exactly one find at its offset; any find in a case without
    // a palette is wrong.
    const bool right = embedded.isPalette ? found.size() == 1 && found[0].offset == embedded.offset : found.empty();
    if (right) continue;
    (embedded.isPalette ? missed : falseFinds) += 1;
    std::ostringstream line;
    line << "  " << embedded.name << (embedded.isPalette ? " missed, found at" : " gave a palette at");
    for (const auto& palette : found) line << ' ' << palette.offset;
    if (embedded.isPalette) line << " for " << embedded.offset;
    wrong += line.str() + "\n";
  }
  std::size_t pictures = 0, pictureFinds = 0;
  // Pictures drawn with the first 64 colours: wrapped (ramps of indices
  // become saw teeth, like a palette's ramps) and scaled down.
  for (const bool wrapped : {true, false}) {
    for (auto screen : test_screens::gameLikeSet()) {
      // Both keep every pixel at most 63, so no high byte breaks a picture into short runs and
      // palettesWithin must judge it as one long run.
      for (std::uint8_t& pixel : screen.pixels) pixel = wrapped ? pixel & 63 : pixel / 4;
      ++pictures;
      if (!palettesWithin(screen.pixels).empty()) {
        ++pictureFinds;
        wrong += "  picture " + screen.name + (wrapped ? " wrapped" : " scaled") + " gave a palette\n";
      }
    }
  }
  const auto percent = [](std::size_t part, std::size_t whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(whole); };
  std::printf("palettes within bigger blocks: %zu of %zu palettes missed (%.1f %%), %zu of %zu other blocks gave one "
              "(%.1f %%), %zu of %zu pictures gave one (%.1f %%)\n%s",
              missed, palettes, percent(missed, palettes), falseFinds, others, percent(falseFinds, others),
              pictureFinds, pictures, percent(pictureFinds, pictures), wrong.c_str());
  // Limits: 8 % of palettes missed or found elsewhere, 2 % of other blocks and 8 % of pictures
  // giving a palette.
  EXPECT_LE(percent(missed, palettes), 8.0);
  EXPECT_LE(percent(falseFinds, others), 2.0);
  EXPECT_LE(percent(pictureFinds, pictures), 8.0);
}

}  // namespace
}  // namespace uakm::pictures
