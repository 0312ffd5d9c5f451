// Where each member of one input goes, decided before anything is written.
#pragma once

#include <string>
#include <vector>

#include "uakm/core/file_image.h"

namespace uakm {

struct UnpackPlan {
  std::string outputPath;                // the input's file or folder, relative to the output folder
  std::vector<std::string> memberFiles;  // one per member, relative to the output folder
  std::vector<std::string> renames;      // one line per member not written under its stored name
  // One per member: the palette twin written beside it when it is a palette
  // of the game (see pictures/palette_twin.h), else empty.
  std::vector<std::string> twinFiles;
};

// `inputPath`: where the input lies relative to the output folder, "/"
// between components (see output_naming.h).
UnpackPlan planUnpack(const FileImage& image, const std::string& inputPath);

}  // namespace uakm
