/*
 * Tests the GIMP palette twin. A written twin must read back to the same bytes on both brightness
 * scales. Editor-style variants must give exactly the edited colour: Krita- and Aseprite-like
 * lines, CRLF with a byte order mark, and extra whitespace and comments. Malformed or wrongly
 * sized texts must be refused with the expected message. Values between 6-bit steps must narrow to
 * the nearest step and be counted.
 */
#include "uakm/pictures/palette_twin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "uakm/pictures/test_palettes.h"

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The text's characters as bytes, the form paletteFromTwin reads.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A fixed palette from the test set, of a kind the first test asserts has a twin.
Bytes gamePalette() { return test_palettes::makeBlock(test_palettes::Kind::ramps, 7).bytes; }

// The palette's colours as an editor writes them: `line(r, g, b, i)` gives
// each colour's line, `head` the lines before, colour 5 given as `five`.
std::string editorText(const Bytes& vga, const std::string& head, Rgb five, std::size_t colours,
                       const std::function<std::string(int, int, int, std::size_t)>& line,
                       const std::string& end = "\n") {
  std::string text = head;
  for (std::size_t i = 0; i < colours; ++i) {
    // j wraps past 256, so a 257-colour text repeats colour 0 as its last line. Colours are
    // widened on the default scale, and only index 5 is replaced.
    const std::size_t j = i % 256;
    Rgb colour{widenVga(vga[3 * j]), widenVga(vga[3 * j + 1]), widenVga(vga[3 * j + 2])};
    if (i == 5) colour = five;
    text += line(colour.r, colour.g, colour.b, i) + end;
  }
  return text;
}

TEST(PaletteTwin, WrittenTwinReadsBackAsThePalette) {
  for (const auto kind : {test_palettes::Kind::ramps, test_palettes::Kind::brightAt64}) {
    const Bytes vga = test_palettes::makeBlock(kind, 7).bytes;
    ASSERT_TRUE(hasPaletteTwin(vga));
    const std::string text = paletteTwinText(vga, "PAL.DAT");
    EXPECT_TRUE(text.starts_with("GIMP Palette\nName: PAL.DAT\nColumns: 16\n"));
    // 64, full brightness where a palette uses it, shows as 255 and comes back as 64.
    if (kind == test_palettes::Kind::brightAt64) {
      EXPECT_NE(text.find("255"), std::string::npos);
    }
    // The original bytes are passed back in, so the unchanged twin must return all of them with no
    // inexact colour.
    const PaletteFromTwin back = paletteFromTwin(bytesOf(text), vga);
    ASSERT_TRUE(back.vga) << back.refusal;
    EXPECT_EQ(*back.vga, vga);
    EXPECT_EQ(back.inexact, 0u);
  }
}

TEST(PaletteTwin, NotEveryPaletteHasATwin) {
  EXPECT_FALSE(hasPaletteTwin(test_palettes::makeBlock(test_palettes::Kind::text, 1).bytes));
  // A twin's own text is far longer than 768 bytes, so it is never taken for a palette itself.
  EXPECT_FALSE(hasPaletteTwin(bytesOf(paletteTwinText(gamePalette(), "x"))));
}

// Colour 5 changed to an exact 6-bit colour, written as each editor writes.
TEST(PaletteTwin, EditorsTextGivesExactlyTheEditedEntry) {
  const Bytes vga = gamePalette();
  // These are widenings of exact 6-bit values, so narrowing gives back 63, 0, 21 with nothing
  // inexact.
  const Rgb five{widenVga(63), widenVga(0), widenVga(21)};
  const auto gimp = [](int r, int g, int b, std::size_t i) {
    const auto aligned = [](int value) {
      const std::string text = std::to_string(value);
      return std::string(3 - text.size(), ' ') + text;
    };
    return aligned(r) + " " + aligned(g) + " " + aligned(b) + "\tIndex " + std::to_string(i);
  };
  const auto bare = [](int r, int g, int b, std::size_t) {
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
  };
  const auto aseprite = [](int r, int g, int b, std::size_t) {
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " 255\tUntitled";
  };
  const auto spaced = [](int r, int g, int b, std::size_t) {
    return "  " + std::to_string(r) + "\t" + std::to_string(g) + "   " + std::to_string(b) + "  \tdark  red ";
  };
  // Every case writes all 256 colours; only the header, the line format and the line ends differ.
  const struct {
    const char* editor;
    std::string text;
  } cases[] = {
      {"GIMP", editorText(vga, "GIMP Palette\nName: PAL\nColumns: 16\n#\n", five, 256, gimp)},
      {"Krita-like", editorText(vga, "GIMP Palette\nName: PAL\nColumns: 8\n#\n", five, 256, bare)},
      {"Aseprite-like", editorText(vga, "GIMP Palette\nChannels: RGBA\n#\n", five, 256, aseprite)},
      {"CRLF and a byte order mark", editorText(vga, "\xEF\xBB\xBFGIMP Palette\r\nName: PAL\r\n", five, 256, gimp, "\r\n")},
      {"extra whitespace, comments between", editorText(vga, "GIMP Palette  \n# a comment\n\n", five, 256, spaced)},
  };
  Bytes expected = vga;
  // Colour 5 occupies bytes 15 to 17, three bytes per colour.
  expected[15] = 63, expected[16] = 0, expected[17] = 21;
  for (const auto& each : cases) {
    const PaletteFromTwin back = paletteFromTwin(bytesOf(each.text), vga);
    ASSERT_TRUE(back.vga) << each.editor << ": " << back.refusal;
    EXPECT_EQ(*back.vga, expected) << each.editor;
    EXPECT_EQ(back.inexact, 0u) << each.editor;
  }
}

TEST(PaletteTwin, RefusesWhatIsNoTwinOfTheGamesPalette) {
  const Bytes vga = gamePalette();
  const auto line = [](int r, int g, int b, std::size_t) {
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
  };
  const Rgb black{};
  std::string badValue = editorText(vga, "GIMP Palette\nName: P\n", black, 256, line);
  badValue.replace(badValue.find("\n0 0 0\n") + 1, 5, "0 0 300");
  const struct {
    const char* what;
    std::string text;
    const char* refusal;
  } cases[] = {
      {"255 colours", editorText(vga, "GIMP Palette\n", black, 255, line), "255 colours, where the game's palette has 256"},
      {"257 colours", editorText(vga, "GIMP Palette\n", black, 257, line), "line 258: more than 256 colours"},
      {"a word for a value", "GIMP Palette\nName: P\n0 0 0\n1 x 2\n", "line 4: expected three numbers r g b, found \"x\""},
      {"a value over 255", badValue, "line 3: the value 300 is over 255"},
      {"JASC text", "JASC-PAL\n0100\n1\n0 0 0\n", "not a GIMP palette"},
  };
  for (const auto& each : cases) {
    const PaletteFromTwin back = paletteFromTwin(bytesOf(each.text), vga);
    EXPECT_FALSE(back.vga) << each.what;
    EXPECT_NE(back.refusal.find(each.refusal), std::string::npos) << each.what << ": " << back.refusal;
  }
}

TEST(PaletteTwin, ValuesBetweenSixBitStepsGoToTheNearestAndAreCounted) {
  const Bytes vga = gamePalette();
  std::string text = paletteTwinText(vga, "P");
  // Colour 3 becomes (130, 1, 255): 130 is 32 widened, exact; 1 lies
  // nearest 0 (widened 0) rather than 1 (widened 4), and is no exact value.
  const std::string three = "\tIndex 3\n";
  const std::size_t end = text.find(three);
  // The start of colour 3's line is just after the newline before the tab and "Index 3" that end
  // it.
  const std::size_t start = text.rfind('\n', end) + 1;
  text.replace(start, end - start, "130   1 255");
  const PaletteFromTwin back = paletteFromTwin(bytesOf(text), vga);
  ASSERT_TRUE(back.vga) << back.refusal;
  // Colour 3 is bytes 9 to 11, and the given 255 comes back as 63.
  EXPECT_EQ((*back.vga)[9], 32);
  EXPECT_EQ((*back.vga)[10], 0);
  EXPECT_EQ((*back.vga)[11], 63);
  // The colour is counted once, though only its green is inexact.
  EXPECT_EQ(back.inexact, 1u);
  EXPECT_EQ(back.firstInexact, 3u);
  EXPECT_EQ(back.firstColour, (Rgb{130, 1, 255}));
}

// Checks on both scales that narrowing inverts widening, and that no other 6-bit value widens
// closer to a given 8-bit one; ties pass.
TEST(PaletteTwin, NarrowingIsTheNearestOfTheWidening) {
  for (const std::uint8_t brightest : {std::uint8_t{63}, std::uint8_t{64}}) {
    for (int six = 0; six <= brightest; ++six) {
      EXPECT_EQ(narrowToVga(widenVga(static_cast<std::uint8_t>(six), brightest), brightest), six);
    }
    for (int eight = 0; eight <= 255; ++eight) {
      const int narrowed = narrowToVga(static_cast<std::uint8_t>(eight), brightest);
      const int distance = std::abs(widenVga(static_cast<std::uint8_t>(narrowed), brightest) - eight);
      for (int six = 0; six <= brightest; ++six) {
        EXPECT_LE(distance, std::abs(widenVga(static_cast<std::uint8_t>(six), brightest) - eight)) << eight;
      }
    }
  }
}

}  // namespace
}  // namespace uakm::pictures
