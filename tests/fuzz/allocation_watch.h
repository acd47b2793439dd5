// Watches the heap while an input runs, through the sanitizers' malloc and free hooks, which see
// every allocation: operator new, malloc and the drawing library's own. Without a sanitizer
// runtime (a plain build) nothing is counted and available() is false.
//
// Only allocations and frees made on the thread that holds the watch count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// What one phase of a run allocated. Frees count against the phase that makes them, so a phase
// that frees another's blocks shows less than it holds; its peak is still an upper bound of its
// own growth.
struct HeapTally {
  std::size_t largestAllocation = 0;  // bytes, of any one allocation
  std::int64_t live = 0;              // bytes allocated minus bytes freed
  std::int64_t peak = 0;              // the highest `live` reached
};

class AllocationWatch {
 public:
  // Installs the hooks once per process; false when there is no sanitizer runtime to ask.
  static bool available();

  // Counts this thread's allocations into `tally` until destroyed. Watches nest: an inner one
  // takes over the counting and hands it back to the outer one when it ends.
  explicit AllocationWatch(HeapTally& tally);
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

 private:
  HeapTally* outer_;
};

}  // namespace fuzzing
