// Files that survive a power cut once they have their name. A file written
// beside its target and then moved into place is only as safe as the order
// in which the disk receives the two: without a flush, the disk may keep the
// new name and lose the bytes, which leaves an empty or cut file where a good
// one stood. So the file's bytes are flushed before the move, and the folder
// that holds the new name after it.
#pragma once

#include <functional>
#include <string>

#include "io_status.h"

namespace platform {

// Moves `source`, a finished file, to `target` as moveFileReplacing does,
// with its bytes flushed to the disk first and the target's folder after,
// where the system offers that (not on Windows, whose file system keeps a
// folder's entries in its own journal). A failed flush of the file is
// refused before anything moves.
IoStatus moveFileDurably(const std::string& source, const std::string& target);

// The flushes on their own: the file's bytes, and a folder's entries.
IoStatus flushFileToDisk(const std::string& path);
IoStatus flushFolderToDisk(const std::string& folder);

// For a run that writes many files: a flush before each move waits for the
// disk once per file. Where the system can flush a whole file system at once
// (syncfs on Linux), moveFileFlushingLater() only moves, and one
// flushFileSystemOf() of the folder they lie in makes them all safe, the
// folders' entries included; it must come before anything that names the
// files (a manifest) is moved into place. Where it cannot (Windows), the
// first is moveFileDurably() and the second does nothing.
IoStatus moveFileFlushingLater(const std::string& source, const std::string& target);
IoStatus flushFileSystemOf(const std::string& folder);

// For benchmarking only, to measure what flushing costs: off, the flushes
// succeed without asking the system. On unless turned off.
void setDiskFlushing(bool on);

// For the tests, which cannot cut the power: each step of the moves above
// and each flushFileSystemOf, as
// it happens, from whichever thread makes it. Calls to the watcher are not
// made one at a time; it must guard what it changes.
struct DurableStep {
  enum Kind { fileFlushed, moved, folderFlushed, fileSystemFlushed } kind;
  std::string path;    // the file flushed, the source moved, or the folder flushed (or on the file system flushed)
  std::string target;  // for `moved`, where it went
};
void watchDurableSteps(std::function<void(const DurableStep&)> watcher);

}  // namespace platform
