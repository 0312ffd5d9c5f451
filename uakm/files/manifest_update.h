// Adding what one unpack run wrote to DIR/uakm-manifest.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "uakm/manifest/manifest.h"

namespace uakm {

// Reads the manifest in `folder` if there is one, puts `entries` into it
// (replacing those with the same paths), and writes it to a new file that
// then takes the old one's place, so a failure never leaves half a manifest.
// Returns why it could not, or nothing.
std::optional<std::string> addToManifest(const std::filesystem::path& folder,
                                         std::vector<ManifestEntry> entries);

}  // namespace uakm
