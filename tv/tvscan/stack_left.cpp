#include "tv/tvscan/stack_left.h"

#include <pthread.h>

#include <cstdint>

namespace orv::tv {

// Each task runs on a thread of its own, so the thread's stack is the task's stack.
std::size_t StackLeft() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  std::size_t size = 0;
  const int got = pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  if (got != 0) return 0;
  volatile char here = 0;
  const auto low = reinterpret_cast<std::uintptr_t>(base);
  const auto now = reinterpret_cast<std::uintptr_t>(&here);
  return now > low ? now - low : 0;
}

}  // namespace orv::tv
