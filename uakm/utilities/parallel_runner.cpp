/*
 * Worker threads share one atomic counter of indexes, and each takes the next index with an
 * increment until the count is reached or a call has thrown. The first exception is stored under a
 * lock and thrown again only after every thread has joined.
 */
#include "uakm/utilities/parallel_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "uakm/utilities/thread_objects.h"

namespace uakm {

unsigned defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void runInParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  std::exception_ptr failure;
  std::mutex failureLock;

  const auto worker = [&] {
    // stopped is checked before an index is taken, so nothing new starts after a failure. An index
    // the increment takes past count is just dropped.
    for (std::size_t index; !stopped && (index = next++) < count;) {
      try {
        work(index);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
        stopped = true;
      }
    }
  };

  // Never more threads than indexes. With zero or one index the calling thread does the work
  // itself and no thread is started.
  const std::size_t threads = std::min<std::size_t>(count, jobs == 0 ? defaultJobs() : jobs);
  if (threads <= 1) {
    worker();
  } else {
    // The jthreads join when pool is destroyed at the end of this block, so every call has
    // returned before failure is read.
    std::vector<std::jthread> pool;
    for (std::size_t i = 0; i < threads; ++i) {
      pool.emplace_back([&] {
        worker();
        releaseThreadObjects();
      });
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace uakm
