// The inputs of a manifest on their way back into their formats: everything
// the manifest says, checked, before any member file is read.
#pragma once

#include <string>
#include <vector>

#include "uakm/core/file_image.h"
#include "uakm/manifest/manifest.h"

namespace uakm {

struct PackPlan {
  std::string path;           // where it is rebuilt, relative to the output folder
  FileImage image;            // the layout and each member's fields; no contents yet
  std::vector<ManifestMember> members;  // in the order of image.members
};

// Throws ManifestError, naming the place of a layout object that is wrong.
std::vector<PackPlan> planInputs(const Manifest& manifest);
// The same for one entry, `where` its place ("inputs[2]").
PackPlan planInput(const ManifestEntry& entry, const std::string& where);

// Gives member `index` its content; it counts as unchanged when the content
// has the SHA-256 the manifest recorded.
void fillMember(PackPlan& plan, std::size_t index, Bytes content);
// The same, for a caller that has already told whether it is unchanged.
void fillMember(PackPlan& plan, std::size_t index, Bytes content, bool unchanged);

}  // namespace uakm
