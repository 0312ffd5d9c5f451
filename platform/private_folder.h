// A folder of the process's own under the system's temporary folder, that
// only the user who runs the program can open: for files that hold a secret
// (the viewer's address with its token) or that the user handed over. It is
// removed, with everything in it, when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PrivateFolder {
 public:
  // Nothing, with `error` saying why, when it cannot be made.
  static std::unique_ptr<PrivateFolder> create(std::string_view prefix, std::string& error);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A new file `name` (no folder) holding `content`, readable by the user
  // alone; never one that exists already, nor through a link. Its path, or
  // nothing with `error` saying why.
  std::optional<std::filesystem::path> write(const std::filesystem::path& name, std::string_view content,
                                             std::string& error) const;

 private:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
  // The system's part of write(): `file` made new, for the user alone,
  // holding `content`; false with `error` saying why.
  static bool writeNewFile(const std::filesystem::path& file, std::string_view content, std::string& error);
  std::filesystem::path path_;
};

}  // namespace platform
