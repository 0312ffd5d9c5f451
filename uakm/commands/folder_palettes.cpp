/*
 * Gathers, for a folder named as the command line gave it, the palettes that searchPalettes finds
 * there and the files that collectInputs walks. Each file is mapped from its relativePath to its
 * "/"-separated path in the folder, and from that path to the WHERE of its nearest found palette.
 */
#include "uakm/commands/folder_palettes.h"

#include "uakm/files/input_walk.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

FolderPalettes folderPalettes(const std::string& folder) {
  FolderPalettes palettes;
  palettes.found = searchPalettes({folder}).palettes;
  const std::filesystem::path root = pathFromUtf8(folder);
  for (const InputFile& file : collectInputs({folder}).files) {
    const std::string inFolder = genericUtf8FromPath(file.location.lexically_relative(root));
    palettes.pathInFolder[file.relativePath] = inFolder;
    // Files with no nearest palette get no entry in `nearest`.
    if (const FoundPalette* nearest = nearestPalette(palettes.found, file.relativePath)) {
      palettes.nearest[inFolder] = nearest->where;
    }
  }
  return palettes;
}

pictures::PaletteRead paletteFromBytes(std::span<const std::uint8_t> bytes) { return readPaletteBytes(bytes); }

}  // namespace uakm
