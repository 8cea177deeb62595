// The ad server's answer to the queue request: refused with a reason, null, or a queue
// within the bounds the reader promises.
#include <cstdint>
#include <string_view>

#include "framework/crosspromo/lumo/LumoWire.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace Vantor::CrossPromo::Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  ParsedQueueResponse parsed = ParseQueueResponse(body);
  FUZZ_CHECK(parsed.error.empty() || !parsed.response, "a refused answer has no queue");
  if (!parsed.response) return 0;
  for (auto* list : {&parsed.response->banners, &parsed.response->embeddedSquares, &parsed.response->interstitials,
                     &parsed.response->rewarded})
    FUZZ_CHECK(!*list || (*list)->size() <= kMaxQueueElements, "lists stay bounded");
  return 0;
}
