// The palettes of the game as a folder that unpack wrote holds them now:
// a palette member's bytes, or its palette twin once that was edited, so
// that a picture laid out again shows a recolour before it is packed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "uakm/pictures/palette.h"

namespace uakm {

struct UnpackedPalette {
  std::optional<pictures::Palette> colours;  // none when the member is refused
  std::string refusal;                       // why, naming the file
};

// The palette at WHERE (as `uakm list --palettes` shows it: a file, or an
// archive, a colon and a member) among the palette members with twins that
// the manifest in `folder` records: WHERE names one when it ends with the
// path the manifest records it at, or with its bytes file in `folder`.
// Nothing when WHERE names none of them.
std::optional<UnpackedPalette> unpackedPaletteAt(const std::filesystem::path& folder, const std::string& where);

}  // namespace uakm
