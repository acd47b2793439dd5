#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "client/block_memory.h"

namespace client {

char* allocateLargeBlock(std::size_t bytes) {
  // One block more than asked for, then the unaligned ends given back: large pages need the
  // alignment.
  const std::size_t mapped = bytes + kLargeBlockBytes;
  void* memory =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(memory);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  char* block = start + (kLargeBlockBytes - address % kLargeBlockBytes) % kLargeBlockBytes;
  if (block > start) ::munmap(start, static_cast<std::size_t>(block - start));
  char* end = block + bytes;
  if (end < start + mapped) ::munmap(end, static_cast<std::size_t>(start + mapped - end));
#ifdef MADV_HUGEPAGE
  ::madvise(block, bytes, MADV_HUGEPAGE);  // a request only: small pages serve as well
#endif
  return block;
}

void releaseLargeBlock(char* block, std::size_t bytes) noexcept {
  ::munmap(block, bytes);
}

}  // namespace client
