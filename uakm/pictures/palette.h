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
// A 6-bit VGA palette's bytes: red, green and blue of each colour.
inline constexpr std::size_t kVgaPaletteBytes = kPaletteColours * 3;

// The VGA's 6-bit values, 0 to `brightest` (63, or 64 in palettes that take
// it for full brightness), as 8-bit ones: round(v * 255 / brightest).
inline constexpr std::uint8_t kVgaFull = 63;
std::uint8_t widenVga(std::uint8_t value, std::uint8_t brightest = kVgaFull);
// The 6-bit value whose widened value is nearest to `value` (the lower on a tie).
std::uint8_t narrowToVga(std::uint8_t value, std::uint8_t brightest = kVgaFull);

// Without a palette file: index i is the grey (i, i, i).
Palette greyRamp();

// Up to 256 colours; the entries after them are black. More are cut off:
// callers refuse them first.
Palette paddedPalette(std::span<const Rgb> colours);

// The brightest VGA value of these: 64 where any of them is 64, else 63.
std::uint8_t vgaBrightest(std::span<const std::uint8_t> values);

// "#rrggbb", in lower-case hexadecimal digits.
std::string colourText(Rgb colour);

// 1536 lower-case hexadecimal digits: red, green and blue of index 0, then
// of index 1, and so on.
std::string paletteToHex(const Palette& palette);
// Exactly 1536 hexadecimal digits, in either case; none for anything else.
std::optional<Palette> paletteFromHex(std::string_view text);

}  // namespace uakm::pictures
