/*
 * Converts between the VGA's 6-bit colour values and 8-bit ones, builds the grey-ramp and padded
 * palettes, and writes and reads the manifest's hex text for a palette. paletteToHex writes
 * lower-case digits, and paletteFromHex reads exactly 1536 digits in either case, so the text of
 * any palette reads back as the same palette.
 */
#include "uakm/pictures/palette.h"

#include <algorithm>
#include <cstdlib>

namespace uakm::pictures {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

void appendHex(std::string& text, Rgb colour) {
  for (std::uint8_t value : {colour.r, colour.g, colour.b}) {
    // High nibble first, so 0xAB is written as "ab".
    text += kDigits[value >> 4];
    text += kDigits[value & 15];
  }
}

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::uint8_t widenVga(std::uint8_t value, std::uint8_t brightest) {
  // Rounded integer division. With brightest 63, 63 gives (16065 + 31) / 63 = 255 and 32 gives
  // 130. The product is computed in int, so it cannot overflow a byte.
  return static_cast<std::uint8_t>((value * 255 + brightest / 2) / brightest);
}

std::uint8_t narrowToVga(std::uint8_t value, std::uint8_t brightest) {
  std::uint8_t nearest = 0;
  // Trying each value from 1 to brightest, with a strict comparison against the best so far
  // starting from 0, keeps the lower value on a tie.
  for (int candidate = 1; candidate <= brightest; ++candidate) {
    const auto six = static_cast<std::uint8_t>(candidate);
    // The widened values promote to int, so the differences may be negative before abs.
    if (std::abs(widenVga(six, brightest) - value) < std::abs(widenVga(nearest, brightest) - value)) nearest = six;
  }
  return nearest;
}

Palette greyRamp() {
  Palette palette;
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    palette[i] = {grey, grey, grey};
  }
  return palette;
}

Palette paddedPalette(std::span<const Rgb> colours) {
  Palette palette{};
  std::copy_n(colours.begin(), std::min(colours.size(), kPaletteColours), palette.begin());
  return palette;
}

std::uint8_t vgaBrightest(std::span<const std::uint8_t> values) {
  // One byte of 64 anywhere makes 64 the brightest value for every value in the palette.
  return std::ranges::find(values, std::uint8_t{64}) == values.end() ? 63 : 64;
}

std::string paletteToHex(const Palette& palette) {
  std::string text;
  text.reserve(kPaletteColours * 6);
  for (const Rgb& colour : palette) appendHex(text, colour);
  return text;
}

std::string colourText(Rgb colour) {
  std::string text = "#";
  appendHex(text, colour);
  return text;
}

std::optional<Palette> paletteFromHex(std::string_view text) {
  // Checking the length first keeps each index below within the text.
  if (text.size() != kPaletteColours * 6) return std::nullopt;
  std::array<std::uint8_t, kPaletteColours * 3> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int high = hexValue(text[2 * i]), low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The 768 byte values are read in order and then grouped into colours three at a time.
    values[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  Palette palette;
  for (std::size_t i = 0; i < kPaletteColours; ++i) palette[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return palette;
}

}  // namespace uakm::pictures
