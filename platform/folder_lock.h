// A lock that belongs to a folder, for runs that use the same fixed file
// names in it and so must take turns: many readers at once, or one writer
// alone. It leaves nothing in the folder, and the operating system releases
// it when its holder ends in any way, killed included.
//
// Each lock is its own holder, even within one process: a second lock of a
// folder that this process holds already waits for (or is refused by) the
// first like any other. A run that both reads and writes one folder takes
// one exclusive lock of it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "io_status.h"

namespace platform {

class FolderLock {
 public:
  enum class Mode {
    exclusive,  // one holder alone: a writer
    shared,     // any number of holders, and no exclusive one: readers
  };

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

  // Waits while a holder of `folder`'s lock stands in the way of `mode`,
  // then takes it. A refusal by the operating system gives its status, with
  // the folder's full path as the file name.
  static IoResult<FolderLock> take(const std::string& folder, Mode mode = Mode::exclusive);

  // As take(), without waiting: while another holder stands in the way, a
  // FolderLock that holds nothing.
  static IoResult<FolderLock> tryTake(const std::string& folder, Mode mode = Mode::exclusive);

  bool held() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
  static IoResult<FolderLock> lockFolder(const std::string& folder, Mode mode, bool wait);

  std::intptr_t handle_ = kNoHandle;  // the platform's own handle
};

}  // namespace platform
