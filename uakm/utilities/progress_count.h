// How far a long run has got, for someone other than its console to show
// (the viewer's page): written by the run's threads, read at any time.
#pragma once

#include <atomic>
#include <cstddef>

namespace uakm {

struct ProgressCount {
  std::atomic<std::size_t> filesDone{0};
  std::atomic<std::size_t> filesTotal{0};
};

}  // namespace uakm
