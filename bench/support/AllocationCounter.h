#pragma once
// Counts every heap allocation of a benchmark process (the global allocation functions
// are replaced in AllocationCounter.cpp), so benchmarks can report allocations per frame.
#include <atomic>
#include <cstddef>

namespace Bench {

size_t AllocationCount();
// For allocators that bypass operator new (Bullet's aligned hook, for one).
void CountAllocation();

}  // namespace Bench
