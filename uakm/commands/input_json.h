// The JSON that `list --json` and `verify --json` print, one object per file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "uakm/files/input_reading.h"
#include "uakm/pictures/picture_size.h"

namespace uakm {

// {"path", "format", "size", "problems": [{"member", "offset", "what"}]}
nlohmann::json fileJson(const std::string& path, const ReadInput& input);

// {"path", "format": null, "error"}: a file that could not be read or is not recognised.
nlohmann::json failedFileJson(const std::string& path, const std::string& error);

// {"width", "height", "padding", "sizeSource"}, as the manifest's picture
// record gives them.
nlohmann::json pictureSizeJson(const pictures::PictureSize& size);

// The array, indented.
std::string jsonText(const nlohmann::json& array);

}  // namespace uakm
