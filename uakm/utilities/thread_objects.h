// Objects that a thread makes once and uses again for each input it takes: a
// code table, a read buffer.
//
// They are not thread_local objects with destructors: when a thread ends, the
// MinGW runtime can free such an object's storage before it runs the
// destructor, which crashed worker threads of the Windows build now and then.
// A thread keeps plain pointers instead, and releaseThreadObjects() destroys
// what the calling thread made; runInParallel() calls it in each thread it
// starts, before the thread ends. What a thread never releases (the main
// thread's) lasts as long as the process.
#pragma once

namespace uakm {

namespace thread_objects_detail {
using Destroy = void (*)(void*);
// Has releaseThreadObjects() destroy *object and set it to null.
void keep(void** object, Destroy destroy);
}  // namespace thread_objects_detail

// The calling thread's own T, made on first use; a distinct Tag gives a
// distinct object of the same type.
template <class T, class Tag = T>
T& threadObject() {
  thread_local void* object = nullptr;
  if (!object) {
    thread_objects_detail::keep(&object, [](void* made) { delete static_cast<T*>(made); });
    object = new T();
  }
  return *static_cast<T*>(object);
}

// Destroys the calling thread's objects; threadObject() makes new ones after.
void releaseThreadObjects();

}  // namespace uakm
