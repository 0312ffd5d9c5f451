// Opening a page in the user's web browser.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Hands the local file `page` to `program` when one is given (its only
// argument), else to the desktop's own way of opening it (xdg-open on POSIX,
// the shell on Windows), and returns at once; false when that could not even
// be started. Whether a browser then shows it is the desktop's business. The
// browser gets none of the caller's handles.
bool openInBrowser(const std::filesystem::path& page, const std::optional<std::string>& program);

}  // namespace platform
