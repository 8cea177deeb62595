#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

namespace Bench {
size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void CountAllocation() { g_allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace Bench

// GCC sees free() on memory from the replaced operator new as a mismatch; here it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  Bench::CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
