// The one-line progress display of a long run, on standard error and only
// when that is a terminal: nothing at all for work that is over within about
// a second, and nothing left behind at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "uakm/utilities/progress_count.h"

namespace uakm {

// "12/40 files, 35.2 MB written, 18.1 MB/s"
std::string progressText(std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesWritten,
                         double seconds);

class ProgressDisplay {
 public:
  // `count`, when given, is told the files done as well.
  explicit ProgressDisplay(std::size_t filesTotal, ProgressCount* count = nullptr);
  // Removes the display.
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void fileDone() {
    ++filesDone_;
    if (count_) ++count_->filesDone;
  }
  void bytesWritten(std::uint64_t count) { bytesWritten_ += count; }

 private:
  void run();

  const std::size_t filesTotal_;
  ProgressCount* const count_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<std::size_t> filesDone_{0};
  std::atomic<std::uint64_t> bytesWritten_{0};
  std::mutex lock_;
  std::condition_variable wake_;
  bool finished_ = false;
  std::thread drawer_;
};

}  // namespace uakm
