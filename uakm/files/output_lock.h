// Who may use a folder of uakm's at once: any number of readers (pack, of
// the unpacked folder it packs), or one writer alone (unpack and pack, of
// their output folder; uakm picture and the viewer's Keep, of the unpacked
// folder whose picture they change). Each holds its lock for its whole run.
// A run that finds the folder in use refuses at once, before writing
// anything, rather than wait: it cannot know how long the other will take,
// and the user can start it again. The system releases the lock when its
// holder ends in any way, killed included, and the lock leaves nothing in the
// folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/folder_lock.h"

namespace uakm {

struct OutputLock {
  platform::FolderLock lock;           // held until destroyed
  std::optional<std::string> refusal;  // why there is no lock: "OUT: another uakm is using this folder; ..."
};

// Locks `folder`, which must exist, for writing; `shown` names it in the
// refusal.
OutputLock lockOutputFolder(const std::filesystem::path& folder, const std::string& shown);

// Locks `folder`, which must exist, for reading: other readers may hold it
// too, no writer.
OutputLock lockFolderForReading(const std::filesystem::path& folder, const std::string& shown);

}  // namespace uakm
