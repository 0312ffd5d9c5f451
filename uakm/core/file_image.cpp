/*
 * Sends a file to the reader of the format it is given.
 */
#include "uakm/core/file_image.h"

#include "uakm/core/image_readers.h"

namespace uakm {

FileImage readImage(std::span<const std::uint8_t> file, Format format) {
  switch (format) {
    case Format::entryArchive:
      return readEntryArchive(file);
    case Format::ap:
      return readApArchive(file);
    case Format::dbe:
      return readDbeFile(file);
    case Format::palette:
      return readPaletteFile(file);
    case Format::stream:
      // Code streams leave the switch for the shared fallback, which any value not listed reaches
      // as well.
      break;
  }
  return readCodeStream(file);
}

}  // namespace uakm
