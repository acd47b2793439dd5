#include <windows.h>

#include <new>

#include "client/block_memory.h"

namespace client {

char* allocateLargeBlock(std::size_t bytes) {
  // Large pages need a privilege that a desktop user does not hold; plain pages it is.
  void* memory = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<char*>(memory);
}

void releaseLargeBlock(char* block, std::size_t) noexcept {
  ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace client
