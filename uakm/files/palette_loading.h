// The palette file given with --palette, read once before anything is
// written: a PNG's own palette, or any form readPaletteFile knows.
#pragma once

#include <optional>
#include <string>

#include "uakm/pictures/palette_file.h"

namespace uakm {

struct LoadedPalette {
  std::optional<pictures::Palette> palette;  // none when refused
  std::string error;                         // "FILE: why", when refused
};

// A palette file's bytes, a PNG among them.
pictures::PaletteRead readPaletteBytes(std::span<const std::uint8_t> bytes);

// `file` as the command line gave it.
LoadedPalette loadPaletteFile(const std::string& file);

}  // namespace uakm
