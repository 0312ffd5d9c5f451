// Work on many inputs at once: each worker thread takes the next input that
// nobody has taken yet, so a large file does not hold up the small ones.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace uakm {

// One thread per core that the machine reports; at least one.
unsigned defaultJobs();

// Calls work(0) ... work(count - 1), each once, on at most `jobs` threads
// (defaultJobs() when 0), and returns when every call has returned. The
// first exception that a call throws is thrown again here, after the others
// have finished; the indexes not yet taken by then are left undone.
void runInParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

// How many inputs past the oldest one not yet reported a worker may start,
// per job: enough that one slow input does not leave the others idle, few
// enough that the results waiting for it stay bounded.
inline constexpr std::size_t kStartsAheadPerJob = 4;

// As runInParallel, and each result is handed to `report` in index order, as
// soon as it and every result before it are done: what a run prints does not
// depend on which thread finished first. `report` is called under a lock.
// A worker waits rather than start an input kStartsAheadPerJob x jobs past
// the oldest unreported one, so at most that many results wait at a time.
template <typename Result>
void runInParallelInOrder(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                          const std::function<void(Result&)>& report) {
  const std::size_t ahead = kStartsAheadPerJob * (jobs == 0 ? defaultJobs() : jobs);
  std::vector<std::optional<Result>> done(std::min(count, ahead));  // a ring: slot index % ahead
  std::size_t nextToReport = 0;
  bool failed = false;
  std::mutex lock;
  std::condition_variable progressed;
  runInParallel(count, jobs, [&](std::size_t index) {
    try {
      {
        std::unique_lock guard(lock);
        progressed.wait(guard, [&] { return failed || index < nextToReport + ahead; });
        if (failed) return;
      }
      Result result = work(index);
      const std::lock_guard guard(lock);
      done[index % ahead] = std::move(result);
      for (; nextToReport < count && done[nextToReport % ahead]; ++nextToReport) {
        report(*done[nextToReport % ahead]);
        done[nextToReport % ahead].reset();
      }
    } catch (...) {
      const std::lock_guard guard(lock);
      failed = true;
      progressed.notify_all();
      throw;
    }
    progressed.notify_all();
  });
}

}  // namespace uakm
