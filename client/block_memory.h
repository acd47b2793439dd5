// Memory for the message store's largest blocks, taken from the system directly. Where the system
// can back a block with large pages it is asked to: a flood fills tens of megabytes of fresh
// memory, and on some machines a fault for every small page costs more than all the copying.
// One implementation file per platform.
//
// Threads: any.
#pragma once

#include <cstddef>

namespace client {

// The size in which large blocks come; bytes of a block are a multiple of it.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// `bytes` of writable memory, aligned to kLargeBlockBytes where the system allows; throws
// std::bad_alloc when there is none.
char* allocateLargeBlock(std::size_t bytes);
// Gives back what allocateLargeBlock(bytes) gave.
void releaseLargeBlock(char* block, std::size_t bytes) noexcept;

}  // namespace client
