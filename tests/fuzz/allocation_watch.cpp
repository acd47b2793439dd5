#include "tests/fuzz/allocation_watch.h"

#include <algorithm>

// The sanitizer runtimes' allocator interface, declared weak so that a build without one links
// and finds them null.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*))
    __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace fuzzing {
namespace {

// The hooks are plain functions: the tally they count into is the thread's current watch's.
thread_local HeapTally* current = nullptr;

void onMalloc(const volatile void*, std::size_t size) {
  if (current == nullptr) return;
  current->largestAllocation = std::max(current->largestAllocation, size);
  current->live += static_cast<std::int64_t>(size);
  current->peak = std::max(current->peak, current->live);
}

// Runs before the block is released, so its size can still be asked.
void onFree(const volatile void* p) {
  if (current == nullptr || p == nullptr) return;
  current->live -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(p));
}

bool install() {
  if (__sanitizer_install_malloc_and_free_hooks == nullptr ||
      __sanitizer_get_allocated_size == nullptr) {
    return false;
  }
  return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
}

}  // namespace

bool AllocationWatch::available() {
  static const bool installed = install();
  return installed;
}

AllocationWatch::AllocationWatch(HeapTally& tally) : outer_(current) {
  if (available()) current = &tally;
}

AllocationWatch::~AllocationWatch() {
  current = outer_;
}

}  // namespace fuzzing
