#pragma once
// The GL driver (Mesa) keeps allocations alive until the process ends, which the leak
// checker of sanitizer builds would report as ours. Work inside the driver runs in this
// scope so those allocations are not tracked; every other build compiles it away.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NUBRA_LSAN 1
#endif

namespace Platform {

struct DriverScope {
#if defined(NUBRA_LSAN)
  DriverScope() { __lsan_disable(); }
  ~DriverScope() { __lsan_enable(); }
#else
  DriverScope() {}
#endif
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
};

}  // namespace Platform
