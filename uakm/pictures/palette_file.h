// Reads a palette file's bytes: 768 bytes of RGB, JASC-PAL text or a GIMP
// palette; a PNG's palette comes from the decoded picture.
//
// - 768 bytes of RGB, index 0 first. When no byte exceeds 63 it is a 6-bit
//   VGA palette, and each value v becomes round(v * 255 / 63), so 63 gives
//   255 and the steps stay even.
// - JASC-PAL text: the lines "JASC-PAL", "0100", the number of colours (1
//   to 256), then exactly that many lines "r g b".
// - GIMP text: the line "GIMP Palette", then lines "r g b" each with an
//   optional name (or an alpha value and a name) after it; "Name:",
//   "Columns:", "Channels:" and "#" comment lines and empty lines are
//   passed over.
// Values are decimal, 0 to 255; lines may end in CR LF, and text may begin
// with a UTF-8 byte order mark. A palette of fewer
// than 256 colours is padded with black; more than 256 are refused, and so
// is any other file, with a message that says what is wrong and where.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "uakm/pictures/palette.h"

namespace uakm::pictures {

enum class PaletteForm { rgb, vgaRgb, jasc, gimp, png };

struct PaletteRead {
  std::optional<Palette> palette;  // none when refused
  std::string error;               // why, when refused
  PaletteForm form = PaletteForm::rgb;
  std::size_t colours = 0;  // as many as the file gave; the rest are black
};

// "RGB", "6-bit VGA RGB", "JASC-PAL", "GIMP", "PNG".
std::string_view paletteFormName(PaletteForm form);

// The eight bytes that begin every PNG file.
bool looksLikePng(std::span<const std::uint8_t> bytes);

// A PNG is refused here: its palette is the decoded picture's, see below.
PaletteRead readPaletteFile(std::span<const std::uint8_t> bytes);

// The palette entries of a decoded PNG; a PNG without any is refused.
PaletteRead paletteFromPng(std::span<const Rgb> entries);

}  // namespace uakm::pictures
