#pragma once
// Checks inside fuzz targets: a broken invariant aborts with a message, which libFuzzer
// records as a finding and the replay test reports as a failure.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, message)                                                                 \
  do {                                                                                                 \
    if (!(condition)) {                                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, message); \
      std::abort();                                                                                    \
    }                                                                                                  \
  } while (0)
