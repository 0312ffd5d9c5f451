/*
 * Tests threadObject and releaseThreadObjects. Within one thread, repeated calls give the same
 * object and a second tag gives another. A release destroys them, and the next call makes a new
 * one. No two threads share an object, and runInParallel's threads leave none alive. Counted
 * tracks live objects through a static atomic count.
 */
#include "uakm/utilities/thread_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "uakm/utilities/parallel_runner.h"

namespace uakm {
namespace {

// Counts the objects alive, to see when they are made and destroyed.
struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  // Shared by every test and thread. Each test releases what it made, so the next one starts from
  // zero.
  static inline std::atomic<int> alive = 0;
  int uses = 0;
};
struct OtherTag;

TEST(ThreadObjects, ReleaseDestroysWhatTheThreadMadeAndTheNextUseMakesAnew) {
  // Runs in a thread of its own, which is joined, so the objects it makes are only its own.
  std::thread([] {
    Counted& first = threadObject<Counted>();
    ++first.uses;
    EXPECT_EQ(&threadObject<Counted>(), &first);
    EXPECT_EQ(threadObject<Counted>().uses, 1);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_NE((&threadObject<Counted, OtherTag>()), &first) << "a tag gives an object of its own";
    EXPECT_EQ(Counted::alive, 2);
    releaseThreadObjects();
    EXPECT_EQ(Counted::alive, 0);
    // uses is 0 because this object is new; the one with uses 1 was deleted by the release.
    EXPECT_EQ(threadObject<Counted>().uses, 0) << "made anew after the release";
    EXPECT_EQ(Counted::alive, 1);
    releaseThreadObjects();
    EXPECT_EQ(Counted::alive, 0);
  }).join();
}

TEST(ThreadObjects, EachThreadHasItsOwn) {
  std::vector<const Counted*> seen(8);
  std::atomic<std::size_t> made = 0;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, &made, i] {
      seen[i] = &threadObject<Counted>();
      // Held by every thread at once, so no address can be reused.
      ++made;
      while (made < seen.size()) std::this_thread::yield();
      releaseThreadObjects();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
  }
  // Every thread released its object before returning, so none is left.
  EXPECT_EQ(Counted::alive, 0);
}

TEST(ThreadObjects, TheThreadsOfARunInParallelReleaseTheirsBeforeTheyEnd) {
  std::atomic<int> mostAlive = 0;
  runInParallel(40, 4, [&](std::size_t) {
    ++threadObject<Counted>().uses;
    mostAlive = std::max(mostAlive.load(), Counted::alive.load());
  });
  EXPECT_GE(mostAlive, 1);
  // Each worker thread of runInParallel releases its object before it ends, so the count is back
  // to zero once the call returns.
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace uakm
