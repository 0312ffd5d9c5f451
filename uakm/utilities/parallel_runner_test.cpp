/*
 * Tests both runners. The checks are that every index runs once for any job count, an empty run
 * calls nothing and results come in index order. A failure must be thrown again after the other
 * calls end, and the ordered runner must neither start past its window nor hang after a failure.
 */
#include "uakm/utilities/parallel_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace uakm {
namespace {

TEST(ParallelRunnerTest, EveryIndexIsWorkedOnceWhateverTheThreadCount) {
  for (const unsigned jobs : {0u, 1u, 2u, 7u, 64u}) {
    // Atomic, so a second call for the same index on another thread would still be counted.
    std::vector<std::atomic<int>> calls(100);
    runInParallel(calls.size(), jobs, [&](std::size_t index) { ++calls[index]; });
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], 1) << "index " << i << ", jobs " << jobs;
  }
}

TEST(ParallelRunnerTest, NothingToDoIsDoneAtOnce) {
  runInParallel(0, 4, [](std::size_t) { FAIL() << "no index to work on"; });
}

TEST(ParallelRunnerTest, ResultsAreReportedInIndexOrder) {
  std::vector<std::size_t> reported;
  runInParallelInOrder<std::size_t>(
      50, 4, [](std::size_t index) { return index * 3; },
      [&](std::size_t& result) { reported.push_back(result); });
  ASSERT_EQ(reported.size(), 50u);
  for (std::size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], i * 3);
}

TEST(ParallelRunnerTest, AFailureIsThrownAgainAfterTheOthersFinish) {
  std::atomic<int> running{0};
  EXPECT_THROW(runInParallel(20, 4,
                             [&](std::size_t index) {
                               ++running;
                               if (index == 3) throw std::runtime_error("member 3");
                               --running;
                             }),
               std::runtime_error);
  // running goes up for every call and down for all but index 3, so 1 means every other call had
  // returned before the exception reached here.
  EXPECT_EQ(running, 1) << "every call but the one that threw had ended";
}

// Index 0 is held until every index that may start beside it has started.
TEST(ParallelRunnerTest, WorkersStartNoFurtherAheadOfTheOldestUnreportedResult) {
  const unsigned jobs = 2;
  // With 2 jobs the window is 4 x 2 = 8: while index 0 is unreported, indexes 1 to 7 may start and
  // index 8 must wait.
  const std::size_t ahead = kStartsAheadPerJob * jobs;
  std::atomic<std::size_t> started{0};
  std::atomic<bool> zeroDone{false};
  std::atomic<std::size_t> furthestBesideZero{0};
  std::size_t reported = 0;
  runInParallelInOrder<int>(
      100, jobs,
      [&](std::size_t index) {
        if (index == 0) {
          ++started;
          while (started < ahead) std::this_thread::yield();
          // A worker that ignored the window would have time here to start index 8 or later.
          for (int i = 0; i < 10000; ++i) std::this_thread::yield();  // a chance to run further ahead
          zeroDone = true;
        } else {
          // Records the highest index started while index 0 still runs; the expectation below is
          // exactly ahead - 1, which is 7.
          if (!zeroDone) furthestBesideZero = std::max<std::size_t>(furthestBesideZero, index);
          ++started;
        }
        return 0;
      },
      [&](int&) { ++reported; });
  EXPECT_EQ(furthestBesideZero, ahead - 1);
  EXPECT_EQ(reported, 100u);
}

// Index 0 throws only once the window is full, while the other worker waits to start index 8. The
// run must still end with the exception rather than hang.
TEST(ParallelRunnerTest, AFailureEndsTheRunWhileOthersWaitToStart) {
  const unsigned jobs = 2;
  std::atomic<std::size_t> started{0};
  EXPECT_THROW(runInParallelInOrder<int>(
                   100, jobs,
                   [&](std::size_t index) {
                     ++started;
                     // Counted on every index, so index 0 can tell when the whole window has
                     // started.
                     if (index == 0) {
                       while (started < kStartsAheadPerJob * jobs) std::this_thread::yield();
                       throw std::runtime_error("input 0");
                     }
                     return 0;
                   },
                   [](int&) {}),
               std::runtime_error);
}

}  // namespace
}  // namespace uakm
