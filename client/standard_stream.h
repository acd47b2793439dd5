// The raw, unbuffered writes under the trace output. One implementation file per platform.
#pragma once

#include <cstddef>

namespace client {

enum class StandardStream { Output, Error };

// One unbuffered write of up to `size` bytes, retried if a signal interrupts it; the number of
// bytes written, or -1 on an error.
std::ptrdiff_t writeSome(StandardStream stream, const char* data, std::size_t size);

}  // namespace client
