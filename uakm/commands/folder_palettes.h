// The palettes of a folder that `uakm view` shows: those `uakm list
// --palettes` finds in it, and for each of its files the one `uakm unpack
// --pictures` of the folder would draw its pictures in, by the rule unpack
// follows (the nearest found palette).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "uakm/files/palette_loading.h"
#include "uakm/files/palette_search.h"

namespace uakm {

struct FolderPalettes {
  std::vector<FoundPalette> found;
  // For each file found in `found`, its path in the folder ("/" between
  // components), by its relativePath.
  std::map<std::string, std::string> pathInFolder;
  // For each file of the folder, by its path in it, the WHERE of the palette
  // unpack would give its pictures; empty when no palette was found.
  std::map<std::string, std::string> nearest;
};

// `folder` as the command line named it (UTF-8): WHERE names start with it.
FolderPalettes folderPalettes(const std::string& folder);

// Bytes read as `--palette FILE` reads a file: the palette, or why not.
pictures::PaletteRead paletteFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace uakm
