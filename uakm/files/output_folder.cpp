#include "uakm/files/output_folder.h"

#include <map>
#include <system_error>

#include "platform/disk_flush.h"
#include "platform/system_error.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

OutputFolder::OutputFolder(const std::string& folder, bool replace)
    : given_(folder), folder_(pathFromUtf8(folder)), replace_(replace) {}

std::optional<std::string> OutputFolder::makeAndLock() {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return given_ + ": cannot be made: " + error.message();
  lock_ = lockOutputFolder(folder_, given_);
  return lock_.refusal;
}

void OutputFolder::protectInputs(const std::vector<InputFile>& inputs) {
  for (const InputFile& file : inputs) {
    std::error_code error;
    inputLocations_.insert(fs::weakly_canonical(file.location, error));
  }
}

fs::path OutputFolder::target(const std::string& relativePath) const { return folder_ / pathFromUtf8(relativePath); }

std::string OutputFolder::shown(const std::string& relativePath) const {
  return utf8FromPath(target(relativePath).lexically_normal());
}

std::optional<std::string> OutputFolder::findObstacle(const std::vector<std::string>& files) const {
  // Each folder is looked at once, from the top down: nothing can stand
  // below one that is missing, which spares a look at every member of a
  // fresh .unpacked folder.
  std::map<fs::path, bool> folderMissing;
  for (const std::string& file : files) {
    std::vector<fs::path> folders;
    for (fs::path folder = fs::path(pathFromUtf8(file)).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      folders.push_back(folder);
    }
    bool belowMissing = false;
    for (auto folder = folders.rbegin(); folder != folders.rend() && !belowMissing; ++folder) {
      const auto [known, fresh] = folderMissing.try_emplace(*folder, false);
      if (fresh) {
        std::error_code error;
        const fs::file_status status = fs::status(folder_ / *folder, error);
        if (fs::exists(status) && !fs::is_directory(status)) {
          return shown(genericUtf8FromPath(*folder)) + " is a file, where a folder has to be";
        }
        known->second = status.type() == fs::file_type::not_found;
      }
      belowMissing = known->second;
    }
    if (belowMissing) continue;
    if (std::optional<std::string> obstacle = obstacleAt(file)) return obstacle;
  }
  return std::nullopt;
}

std::optional<std::string> OutputFolder::obstacleAt(const std::string& file) const {
  std::error_code error;
  const fs::path path = target(file);
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return std::nullopt;
  if (fs::is_directory(status)) return shown(file) + " is a folder, where a file has to be";
  if (inputLocations_.contains(fs::weakly_canonical(path, error))) return shown(file) + " is an input of this run";
  if (!replace_) return shown(file) + " exists already (--force replaces it)";
  return std::nullopt;
}

std::optional<std::string> OutputFolder::write(const std::string& relativePath,
                                               std::span<const std::uint8_t> bytes) const {
  const fs::path path = target(relativePath);
  std::optional<std::string> failure = replaceWholeFileFlushingLater(path, bytes);
  if (!failure) return failure;
  // Its folders are made only when the file could not be written: most files
  // go where an earlier one went. Then it is tried once more, whether or not
  // the folders are there by now, as another thread may have just made them.
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return error.message();
  return replaceWholeFileFlushingLater(path, bytes);
}

std::optional<std::string> OutputFolder::flushWritten() const {
  const platform::IoStatus flushed = platform::flushFileSystemOf(utf8FromPath(folder_));
  if (flushed.ok()) return std::nullopt;
  return given_ + ": its files cannot be flushed to the disk: " + platform::failureReason(flushed);
}

}  // namespace uakm
