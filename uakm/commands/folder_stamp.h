// A folder's change stamp: a short value that changes when any file under
// it is added, removed, resized or written, as an image editor saving a
// picture does. Taken from the files' sizes and times alone, never their
// bytes, so a page can ask for it every second.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace uakm {

// {"stamp": "HEX"}; with `eachFile`, also "files": [{"path", "stamp"}], each
// file's own (its path as the outline names it), so that what changed can
// be told from what did not.
nlohmann::json folderStamp(const std::filesystem::path& folder, bool eachFile);

}  // namespace uakm
