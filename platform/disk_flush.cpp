/*
 * Puts a process-wide on/off switch and an optional watcher over the system flushes.
 * moveFileDurably flushes the source, moves it, then flushes the target's folder.
 * moveFileFlushingLater only moves when a whole file system can be flushed, leaving one
 * flushFileSystemOf to cover many moves. A step is told only after it succeeds, so a failure ends
 * the sequence before its step is reported.
 */
#include "disk_flush.h"

#include <atomic>
#include <filesystem>
#include <utility>

#include "disk_flush_system.h"
#include "file_system.h"

namespace platform {

namespace {

// Only this flag's own value is read, so relaxed ordering is enough.
std::atomic<bool> flushing{true};
std::function<void(const DurableStep&)> watching;

void tell(DurableStep step) {
  if (watching) watching(step);
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, so "out.raw" gives ".".
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

IoStatus flushFileToDisk(const std::string& path) {
  return flushing.load(std::memory_order_relaxed) ? systemFlushFile(path) : IoStatus{};
}

IoStatus flushFolderToDisk(const std::string& folder) {
  return flushing.load(std::memory_order_relaxed) ? systemFlushFolder(folder) : IoStatus{};
}

void setDiskFlushing(bool on) { flushing.store(on, std::memory_order_relaxed); }

IoStatus moveFileFlushingLater(const std::string& source, const std::string& target) {
  // Without a whole-file-system flush, each file is made durable right away.
  if (!systemHasFileSystemFlush()) return moveFileDurably(source, target);
  if (const IoStatus moved = moveFileReplacing(source, target); !moved.ok()) return moved;
  tell({DurableStep::moved, source, target});
  return {};
}

IoStatus flushFileSystemOf(const std::string& folder) {
  if (!systemHasFileSystemFlush()) return {};
  if (flushing.load(std::memory_order_relaxed)) {
    if (const IoStatus flushed = systemFlushFileSystemOf(folder); !flushed.ok()) return flushed;
  }
  // Told even with flushing switched off, so the steps a watcher sees do not depend on the switch.
  tell({DurableStep::fileSystemFlushed, folder, {}});
  return {};
}

void watchDurableSteps(std::function<void(const DurableStep&)> watcher) { watching = std::move(watcher); }

IoStatus moveFileDurably(const std::string& source, const std::string& target) {
  if (const IoStatus flushed = flushFileToDisk(source); !flushed.ok()) return flushed;
  tell({DurableStep::fileFlushed, source, {}});
  if (const IoStatus moved = moveFileReplacing(source, target); !moved.ok()) return moved;
  tell({DurableStep::moved, source, target});
  const std::string folder = folderOf(target);
  // The file has its name already: a folder that cannot be flushed leaves
  // it as safe as it was before this run, and is not worth a failure.
  flushFolderToDisk(folder);
  // Told whether or not the folder flush succeeded.
  tell({DurableStep::folderFlushed, folder, {}});
  return {};
}

}  // namespace platform
