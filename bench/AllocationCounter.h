#pragma once

#include <cstdint>

namespace krovnik::bench {

// Heap allocations of the whole program so far. Linking AllocationCounter.cpp replaces the global operators
// new and delete with counting ones, so that a benchmark can report what steady play allocates.
std::int64_t Allocations();

}  // namespace krovnik::bench
