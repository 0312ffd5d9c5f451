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
#include <vector>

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

struct PaletteAt {
  std::size_t offset = 0;  // of its first byte
  RecognisedPalette palette;
};

// The VGA palettes lying anywhere inside `bytes`, in the order of their
// offsets. Only runs of at least 768 bytes none above 64 are looked at, so
// most data costs one pass over its bytes. In such a run a palette must,
// besides being taken by recognisePalette, start with black (as the VGA's
// colour 0 nearly always is), be ramps nearly throughout, and stand out
// from the same run read one or two bytes earlier or later: a palette's
// entries are triples and its ramps show only when read in step with them
// (its jumps from one ramp to the next double when read out of step, and a
// grey ramp's equal channels part), while a picture's pixels, smooth or
// not, look much the same read from any byte. Of candidates that overlap,
// the one taken scores best (ramp steps less jumps between neighbouring
// entries, plus twice its grey entries), ties to the lowest offset.
std::vector<PaletteAt> palettesWithin(std::span<const std::uint8_t> bytes);

}  // namespace uakm::pictures
