// One writer per output folder: unpack and pack, and whatever else writes
// files and a manifest into a folder of uakm's, hold its lock for their
// whole run. A second run refuses at once, before writing anything, rather
// than wait: it cannot know how long the first will take, and the user can
// start it again. The system releases the lock when its holder ends in any
// way, killed included, and the lock leaves nothing in the folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/folder_lock.h"

namespace uakm {

struct OutputLock {
  platform::FolderLock lock;         // held until destroyed
  std::optional<std::string> refusal;  // why there is no lock: "OUT: another uakm is writing here"
};

// Locks `folder`, which must exist; `shown` names it in the refusal.
OutputLock lockOutputFolder(const std::filesystem::path& folder, const std::string& shown);

}  // namespace uakm
