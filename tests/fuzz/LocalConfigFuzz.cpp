// The SDK's local configuration file, in either property-list form (told apart by its
// content): it reads as a dictionary of text values, or as unreadable, never worse.
#include <cstdint>
#include <string>

#include "platform/plist/PropertyList.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Platform::PropertyListDictionary read = Platform::ReadPropertyListDictionary(bytes);
  FUZZ_CHECK(read || read.values.empty(), "no values unless the root is a dictionary");
  return 0;
}
