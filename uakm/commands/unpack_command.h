// uakm unpack: every recognised file into plain files under one folder,
// many files at once, and what was written recorded in the folder's manifest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "uakm/core/format.h"
#include "uakm/utilities/progress_count.h"

namespace uakm {

struct UnpackOptions {
  std::vector<std::string> paths;
  std::optional<Format> format;
  std::string outputFolder = ".";  // -C
  unsigned jobs = 0;               // -j; 0: one per core
  bool force = false;
  bool discardEdits = false;               // --discard-edits: with force, edited files are written over
  bool pictures = false;                   // --pictures: a PNG beside each DBE file's RAW file
  std::optional<std::uint32_t> width;      // --width: of every picture of the run
  std::optional<std::string> paletteFile;  // --palette
  ProgressCount* progress = nullptr;       // told the files done, for a caller that shows them
};

// The exit status: 0 when every input was unpacked whole and is sound.
int runUnpack(const UnpackOptions& options);

// FOLDER.unpacked beside FOLDER, where a folder dropped on uakm or unpacked
// beside itself in the viewer goes; empty for a folder without a name (a
// drive's top).
std::filesystem::path unpackedBeside(const std::filesystem::path& folder);

// The PNG that `uakm unpack --pictures` writes of the DBE file at
// `inputPath`, relative to the output folder as the manifest names it.
std::string pictureOfDbe(std::string_view inputPath);

}  // namespace uakm
