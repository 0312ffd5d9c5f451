/*
 * Reads the palette given with --palette. A PNG gives the palette stored inside it, and any other
 * bytes go to readPaletteFile. loadPaletteFile adds the reading of the file and puts the file name
 * before every refusal.
 */
#include "uakm/files/palette_loading.h"

#include "platform/png_image.h"
#include "uakm/files/input_reading.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

pictures::PaletteRead readPaletteBytes(std::span<const std::uint8_t> bytes) {
  if (!pictures::looksLikePng(bytes)) return pictures::readPaletteFile(bytes);
  const platform::PngResult decoded = platform::decodePng(bytes);
  // A PNG that cannot be decoded is refused as the PNG form, with the decoder's error.
  if (!decoded.picture) return {std::nullopt, decoded.error, pictures::PaletteForm::png, 0};
  return pictures::paletteFromPng(decoded.picture->palette);
}

LoadedPalette loadPaletteFile(const std::string& file) {
  std::string error;
  const std::optional<Bytes> bytes = readWholeFile(pathFromUtf8(file), error);
  // A read failure and a palette refusal get different wording, so the user can tell a missing
  // file from a wrong one.
  if (!bytes) return {std::nullopt, file + ": cannot be read: " + error};
  pictures::PaletteRead read = readPaletteBytes(*bytes);
  if (!read.palette) return {std::nullopt, file + ": not a palette: " + read.error};
  return {read.palette, {}};
}

}  // namespace uakm
