// The meta file beside every cached media file: it reads as a meta record or as nothing,
// and a record that reads writes back to the same record. Only extensions the cache
// writes are ever believed (they become part of a path).
#include <cstdint>
#include <string_view>

#include "framework/assets/AssetsCache.h"
#include "tests/fuzz/FuzzCheck.h"

using Vantor::Assets::AssetMetadata;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto meta = AssetMetadata::Parse(text);
  if (!meta) return 0;
  FUZZ_CHECK(meta->fileExtension.empty() || Vantor::Assets::IsKnownExtension(meta->fileExtension),
             "only known extensions");
  auto again = AssetMetadata::Parse(meta->ToJson());
  FUZZ_CHECK(again.has_value(), "a written meta reads");
  FUZZ_CHECK(again->fileVersion == meta->fileVersion && again->mimeType == meta->mimeType &&
                 again->fileExtension == meta->fileExtension,
             "a written meta reads back unchanged");
  return 0;
}
