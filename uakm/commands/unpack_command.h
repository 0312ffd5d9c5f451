// uakm unpack: every recognised file into plain files under one folder,
// many files at once, and what was written recorded in the folder's manifest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uakm/core/format.h"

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
};

// The exit status: 0 when every input was unpacked whole and is sound.
int runUnpack(const UnpackOptions& options);

}  // namespace uakm
