// An exclusive lock that belongs to a folder, for runs that use the same
// fixed file names in it and so must take turns. It leaves nothing in the
// folder, and the operating system releases it when its holder ends in any
// way, killed included.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "io_status.h"

namespace platform {

class FolderLock {
 public:
  // A lock that holds nothing.
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  FolderLock& operator=(FolderLock&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Releases the lock.
  ~FolderLock();

  // Waits while another process holds the lock of `folder`, then takes it.
  // A refusal by the operating system gives its status, with the folder's
  // full path as the file name.
  static IoResult<FolderLock> take(const std::string& folder);

  // As take(), without waiting: while another holds the lock, a FolderLock
  // that holds nothing.
  static IoResult<FolderLock> tryTake(const std::string& folder);

  bool held() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
  static IoResult<FolderLock> lockFolder(const std::string& folder, bool wait);

  std::intptr_t handle_ = kNoHandle;  // the platform's own handle
};

}  // namespace platform
