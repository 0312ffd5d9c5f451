// A palette of 256 colours, the one a picture's indices are shown with, and
// the text form the manifest keeps it in.
#pragma once

#include <array>
#include <cstddef>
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

// "#rrggbb", in lower-case hexadecimal digits.
std::string colourText(Rgb colour);

// 1536 lower-case hexadecimal digits: red, green and blue of index 0, then
// of index 1, and so on.
std::string paletteToHex(const Palette& palette);
// Exactly 1536 hexadecimal digits, in either case; none for anything else.
std::optional<Palette> paletteFromHex(std::string_view text);

}  // namespace uakm::pictures
