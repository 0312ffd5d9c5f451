// The one change of the folder under way, as the page polls it while the
// request that started it waits for its answer: what it is, and the files
// done of how many.
#pragma once

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "uakm/utilities/progress_count.h"

namespace uakm::viewer {

class WorkProgress {
 public:
  // While it lives, the work `what` is under way, counted in the count it gives.
  class Under {
   public:
    Under(WorkProgress& progress, std::string what) : progress_(progress) { progress_.begin(std::move(what)); }
    ~Under() { progress_.end(); }
    Under(const Under&) = delete;
    Under& operator=(const Under&) = delete;
    ProgressCount& count() { return progress_.count_; }

   private:
    WorkProgress& progress_;
  };

  // {"working": false}, or {"working": true, "what", "filesDone", "filesTotal"}.
  nlohmann::json json() const {
    const std::lock_guard lock(mutex_);
    if (what_.empty()) return {{"working", false}};
    return {{"working", true}, {"what", what_}, {"filesDone", count_.filesDone.load()},
            {"filesTotal", count_.filesTotal.load()}};
  }

 private:
  void begin(std::string what) {
    const std::lock_guard lock(mutex_);
    count_.filesDone = 0;
    count_.filesTotal = 0;
    what_ = std::move(what);
  }
  void end() {
    const std::lock_guard lock(mutex_);
    what_.clear();
  }

  mutable std::mutex mutex_;  // guards what_
  std::string what_;
  ProgressCount count_;
};

}  // namespace uakm::viewer
