// Tells a palette among a game's files by its bytes alone, without a name
// or an extension to go by: 768 bytes of 6-bit VGA colours (every byte at
// most 63, or 64, which some palettes use for full brightness), JASC-PAL
// text, or GIMP palette text. A VGA palette must also look like one: at
// least 16 distinct colours, values from dark to bright, and mostly ramps
// (of the neighbouring entries that differ, at least half differ by at most
// 8 in every channel). Flat blocks, text of digits, noise, tile maps and
// quiet sounds of 768 bytes are thus not taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "uakm/pictures/palette.h"
#include "uakm/pictures/palette_file.h"

namespace uakm::pictures {

// A VGA palette needs at least this many distinct colours to count.
inline constexpr std::size_t kFewestFoundColours = 16;

struct RecognisedPalette {
  PaletteForm form = PaletteForm::vgaRgb;  // vgaRgb, jasc or gimp
  std::size_t distinctColours = 0;
  Palette colours{};  // 256 entries, those the bytes did not give black
};

// Whether bytes of this length could be a palette at all: a cheap look
// before the bytes are read or kept.
bool mayBePalette(std::span<const std::uint8_t> bytes);

// The palette these bytes are, or none.
std::optional<RecognisedPalette> recognisePalette(std::span<const std::uint8_t> bytes);

}  // namespace uakm::pictures
