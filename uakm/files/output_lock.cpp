#include "uakm/files/output_lock.h"

#include "platform/system_error.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

OutputLock lockOutputFolder(const std::filesystem::path& folder, const std::string& shown) {
  platform::IoResult<platform::FolderLock> taken = platform::FolderLock::tryTake(utf8FromPath(folder));
  OutputLock result;
  if (!taken.status.ok()) {
    result.refusal = shown + ": cannot be locked against other runs: " + platform::failureReason(taken.status);
  } else if (!taken.value.held()) {
    result.refusal = shown + ": another uakm is writing here";
  } else {
    result.lock = std::move(taken.value);
  }
  return result;
}

}  // namespace uakm
