// uakm picture: pictures of an unpacked folder laid out again with their
// own width or palette; the PNGs that share a manifest change it once.
#pragma once

#include <string>
#include <vector>

#include "uakm/files/picture_change.h"

namespace uakm {

struct PictureOptions {
  std::vector<std::string> pngs;
  PictureChoice choice;
  bool keepEdit = false;  // --keep-edit: settle a change cut short in favour of the PNG in place
};

// The exit status: 0 when every PNG was changed, 1 when one was refused.
int runPicture(const PictureOptions& options);

}  // namespace uakm
