// Work on many inputs at once: each worker thread takes the next input that
// nobody has taken yet, so a large file does not hold up the small ones.
#pragma once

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

// As runInParallel, and each result is handed to `report` in index order, as
// soon as it and every result before it are done: what a run prints does not
// depend on which thread finished first. `report` is called under a lock.
template <typename Result>
void runInParallelInOrder(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                          const std::function<void(Result&)>& report) {
  std::vector<std::optional<Result>> done(count);
  std::size_t nextToReport = 0;
  std::mutex lock;
  runInParallel(count, jobs, [&](std::size_t index) {
    Result result = work(index);
    const std::lock_guard guard(lock);
    done[index] = std::move(result);
    for (; nextToReport < count && done[nextToReport]; ++nextToReport) {
      report(*done[nextToReport]);
      done[nextToReport].reset();
    }
  });
}

}  // namespace uakm
