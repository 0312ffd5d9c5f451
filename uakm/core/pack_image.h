// Writes a FileImage back into its format: the very bytes it was read from
// while every member is unchanged, and a sound file that the game's tools
// read back otherwise.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uakm/core/file_image.h"

namespace uakm {

struct PackOutcome {
  Bytes file;                           // empty when refused
  std::optional<std::string> refusal;   // why nothing can be written, one line
  std::vector<std::string> notes;       // e.g. "laid out afresh: member 1 covered the table"
};

PackOutcome packImage(const FileImage& image);

}  // namespace uakm
