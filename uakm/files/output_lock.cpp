/*
 * Both public functions call lockFolder, one in exclusive mode and one in shared mode. lockFolder
 * turns the result of FolderLock::tryTake into an OutputLock that holds either the lock or a
 * refusal naming the folder as `shown`.
 */
#include "uakm/files/output_lock.h"

#include "platform/system_error.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace {

OutputLock lockFolder(const std::filesystem::path& folder, const std::string& shown, platform::FolderLock::Mode mode) {
  platform::IoResult<platform::FolderLock> taken = platform::FolderLock::tryTake(utf8FromPath(folder), mode);
  OutputLock result;
  // Three outcomes: the attempt failed, so the system's reason is given; it worked but the lock is
  // not held, so another run has the folder; or it is held, and it moves into the result.
  if (!taken.status.ok()) {
    result.refusal = shown + ": cannot be locked against other runs: " + platform::failureReason(taken.status);
  } else if (!taken.value.held()) {
    result.refusal = shown + ": another uakm is using this folder; try again when it has finished";
  } else {
    result.lock = std::move(taken.value);
  }
  return result;
}

}  // namespace

OutputLock lockOutputFolder(const std::filesystem::path& folder, const std::string& shown) {
  return lockFolder(folder, shown, platform::FolderLock::Mode::exclusive);
}

OutputLock lockFolderForReading(const std::filesystem::path& folder, const std::string& shown) {
  return lockFolder(folder, shown, platform::FolderLock::Mode::shared);
}

}  // namespace uakm
