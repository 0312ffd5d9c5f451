// One reader per format behind readImage().
#pragma once

#include <span>

#include "uakm/core/file_image.h"

namespace uakm {

FileImage readEntryArchive(std::span<const std::uint8_t> file);
FileImage readApArchive(std::span<const std::uint8_t> file);
FileImage readDbeFile(std::span<const std::uint8_t> file);
FileImage readCodeStream(std::span<const std::uint8_t> file);
// Its one member is the file's bytes, as they are.
FileImage readPaletteFile(std::span<const std::uint8_t> file);

}  // namespace uakm
