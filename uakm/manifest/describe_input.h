// The manifest's entry for an input that unpack read and wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uakm/core/file_image.h"
#include "uakm/manifest/manifest.h"

namespace uakm {

// The entry for an input that unpack read into `image` and wrote to the
// member files `memberFiles` (relative to DIR, "/"-separated, one per member
// in order): format, layout, and per member its file, size, flags and SHA-256,
// and the picture written of it, where `pictures` holds one (it is empty, or
// one per member).
ManifestEntry describeInput(const FileImage& image, const std::string& rebuildPath,
                            const std::vector<std::string>& memberFiles,
                            const std::vector<std::optional<PictureRecord>>& pictures = {});

// {"member", "offset", "what"}, the member numbered 1 up as list and verify
// number members (null for a problem of the file itself); the manifest and
// the JSON of list and verify hold the same.
nlohmann::json problemJson(const Problem& problem);

}  // namespace uakm
