// A palette of 256 colours, the one a picture's indices are shown with, and
// the text form the manifest keeps it in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/rgb.h"

namespace uakm::pictures {

using Rgb = formats::Rgb;

inline constexpr std::size_t kPaletteColours = 256;
using Palette = std::array<Rgb, kPaletteColours>;

// Without a palette file: index i is the grey (i, i, i).
Palette greyRamp();

// Up to 256 colours; the entries after them are black. More are cut off:
// callers refuse them first.
Palette paddedPalette(std::span<const Rgb> colours);

// A 6-bit VGA value (0 to `brightest`: 63, or 64 where a palette takes 64
// for full brightness) as an 8-bit one, round(v * 255 / brightest), so the
// brightest gives 255 and the steps stay even.
std::uint8_t widenedVga(std::uint8_t value, std::uint8_t brightest = 63);
// The brightest VGA value of these: 64 where any of them is 64, else 63.
std::uint8_t vgaBrightest(std::span<const std::uint8_t> values);
// The VGA value whose widening is nearest to an 8-bit one: widenedVga's
// inverse for its own results.
std::uint8_t nearestVga(std::uint8_t value, std::uint8_t brightest = 63);

// "#rrggbb", in lower-case hexadecimal digits.
std::string colourText(Rgb colour);

// 1536 lower-case hexadecimal digits: red, green and blue of index 0, then
// of index 1, and so on.
std::string paletteToHex(const Palette& palette);
// Exactly 1536 hexadecimal digits, in either case; none for anything else.
std::optional<Palette> paletteFromHex(std::string_view text);

}  // namespace uakm::pictures
