#include "uakm/utilities/thread_objects.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace uakm {

namespace {

struct Kept {
  void** object;
  thread_objects_detail::Destroy destroy;
};

// Trivially destructible, so the thread's end runs nothing for it.
struct KeptObjects {
  std::array<Kept, 16> objects;
  std::size_t count;
};

thread_local KeptObjects kept{};

}  // namespace

void thread_objects_detail::keep(void** object, Destroy destroy) {
  if (kept.count == kept.objects.size()) throw std::logic_error("more kinds of thread object than kept");
  kept.objects[kept.count++] = {object, destroy};
}

void releaseThreadObjects() {
  // Newest first, as destructors of thread_local objects would run.
  while (kept.count > 0) {
    const Kept last = kept.objects[--kept.count];
    last.destroy(*last.object);
    *last.object = nullptr;
  }
}

}  // namespace uakm
