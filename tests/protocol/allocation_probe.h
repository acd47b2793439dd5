// Watches the test program's allocations through a replaced global operator new.
#pragma once

#include <cstddef>

namespace testing_support {

// The largest single allocation since the last reset, in bytes.
std::size_t largestAllocation();
void resetLargestAllocation();

}  // namespace testing_support
