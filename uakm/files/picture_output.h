// The PNG that `unpack --pictures` writes beside a DBE file's RAW file, and
// the manifest's record of it, made in memory before it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "uakm/core/layout.h"
#include "uakm/manifest/picture_record.h"
#include "uakm/pictures/own_palette.h"
#include "uakm/pictures/palette.h"

namespace uakm {

// What every picture of one run is made with.
struct PictureSettings {
  std::optional<std::uint32_t> width;  // --width, else the header's hint or a guess
  pictures::Palette palette = pictures::greyRamp();
  PaletteSource paletteSource{};
};

struct MadePicture {
  std::optional<Bytes> png;  // none when no PNG can show the RAW bytes
  std::string error;         // why, then
  PictureRecord record;      // of `png`, to be written to `file`
};

// An 8-bit indexed PNG of `raw` with the settings' palette, sized by the
// width given, the DBE header's hint, or a guess (in that order). A RAW
// file with a palette of its own (own_palette.h) is drawn in it instead.
MadePicture makePicture(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader,
                        const PictureSettings& settings, const std::string& file);

// The same at a size and palette already decided.
MadePicture drawPicture(std::span<const std::uint8_t> raw, const pictures::PictureSize& size,
                        const pictures::Palette& palette, const PaletteSource& source, const std::string& file);

// A RAW file with a palette of its own at `place`: its pixels at `size`
// (which leaves the palette out), in its own palette.
MadePicture drawOwnPalettePicture(std::span<const std::uint8_t> raw, const pictures::PictureSize& size,
                                  pictures::PalettePlace place, const std::string& file);

}  // namespace uakm
