/*
 * Draws the progress line from a background thread. The thread stays silent for the first second,
 * then redraws every 250 ms from atomic counters that the workers bump. The destructor wakes the
 * thread, joins it and clears the line.
 */
#include "uakm/console/progress_display.h"

#include <cstdio>

#include "uakm/console/console_output.h"

namespace uakm {

namespace {

using namespace std::chrono_literals;

constexpr auto kQuietStart = 1s;
constexpr auto kRedrawEvery = 250ms;

std::string megabytes(double bytes) {
  char text[32];
  // Decimal megabytes, one place: 35,200,000 bytes gives "35.2 MB".
  std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  return text;
}

}  // namespace

std::string progressText(std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesWritten,
                         double seconds) {
  const double bytes = static_cast<double>(bytesWritten);
  // With no elapsed time the rate is 0 rather than a division by zero.
  const double rate = seconds > 0 ? bytes / seconds : 0;
  return std::to_string(filesDone) + "/" + std::to_string(filesTotal) + " files, " + megabytes(bytes) +
         " written, " + megabytes(rate) + "/s";
}

ProgressDisplay::ProgressDisplay(std::size_t filesTotal, ProgressCount* count)
    : filesTotal_(filesTotal), count_(count) {
  // A count carried over from an earlier run starts again from 0.
  if (count_) {
    count_->filesDone = 0;
    count_->filesTotal = filesTotal;
  }
  if (console().canShowProgress()) drawer_ = std::thread(&ProgressDisplay::run, this);
}

ProgressDisplay::~ProgressDisplay() {
  // No thread was started when standard error is not a terminal, so there is nothing to stop or
  // wipe.
  if (!drawer_.joinable()) return;
  {
    const std::lock_guard guard(lock_);
    finished_ = true;
  }
  wake_.notify_one();
  drawer_.join();
  console().showProgress({});
}

void ProgressDisplay::run() {
  std::unique_lock guard(lock_);
  // True when finished_ is set within the quiet second, so a short run ends with nothing drawn.
  if (wake_.wait_for(guard, kQuietStart, [this] { return finished_; })) return;
  do {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    // Drawn while lock_ is held; the loop ends as soon as the destructor sets finished_.
    console().showProgress(progressText(filesDone_, filesTotal_, bytesWritten_, elapsed.count()));
  } while (!wake_.wait_for(guard, kRedrawEvery, [this] { return finished_; }));
}

}  // namespace uakm
