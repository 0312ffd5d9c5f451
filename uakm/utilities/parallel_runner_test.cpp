#include "uakm/utilities/parallel_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace uakm {
namespace {

TEST(ParallelRunnerTest, EveryIndexIsWorkedOnceWhateverTheThreadCount) {
  for (const unsigned jobs : {0u, 1u, 2u, 7u, 64u}) {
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
  EXPECT_EQ(running, 1) << "every call but the one that threw had ended";
}

}  // namespace
}  // namespace uakm
