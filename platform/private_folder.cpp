/*
 * Platform-independent part of PrivateFolder: the destructor removes the whole folder, and write()
 * confines the name to the folder before the platform's writeNewFile makes the file.
 */
#include "private_folder.h"

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  // Failures are swallowed because a destructor cannot report them.
  fs::remove_all(path_, ignored);
}

std::optional<fs::path> PrivateFolder::write(const fs::path& name, std::string_view content,
                                             std::string& error) const {
  // Only the last component is kept, so "../up.html" lands in the folder as "up.html".
  const fs::path file = path_ / name.filename();
  if (!writeNewFile(file, content, error)) return std::nullopt;
  return file;
}

}  // namespace platform
