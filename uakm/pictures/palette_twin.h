// A palette of the game beside its bytes as a GIMP palette (.gpl): text that
// GIMP, Krita and Aseprite all open and save, and that diffs well. The twin
// shows the 6-bit VGA values as 8-bit ones; an edited twin goes back into
// the game's bytes, each changed value to the nearest 6-bit one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/pictures/palette.h"

namespace uakm::pictures {

// Whether these bytes are a palette of the game that gets a twin: 768 bytes
// of 6-bit VGA colours (see palette_recognition.h).
bool hasPaletteTwin(std::span<const std::uint8_t> bytes);

// The twin of the palette `vga` (768 bytes): "GIMP Palette", "Name: NAME",
// "Columns: 16", then a line "R G B<tab>Index N" per colour.
std::string paletteTwinText(std::span<const std::uint8_t> vga, std::string_view name);

struct PaletteFromTwin {
  std::optional<std::vector<std::uint8_t>> vga;  // 768 bytes; none when refused
  std::string refusal;                           // why, with the line when it is one
  std::size_t inexact = 0;                       // values that do not come back exactly
  std::size_t firstInexact = 0;                  // the index of the first such colour
  Rgb firstColour{};                             // as the twin gives it
};

// The bytes of an edited twin (`text`), from the palette it was written of
// (`vga`): a value the twin still shows as written keeps its byte (so a
// palette that takes 64 for full brightness keeps it), any other becomes the
// nearest 6-bit value. A twin of other than 256 colours is refused.
PaletteFromTwin paletteFromTwin(std::span<const std::uint8_t> text, std::span<const std::uint8_t> vga);

}  // namespace uakm::pictures
