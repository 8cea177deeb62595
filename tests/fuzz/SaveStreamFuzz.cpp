// The save file as the game meets it at boot: the object stream, the record's JSON over a
// new record, and the real load path (discard or normalise, then the update step).
// Whatever reads must write back to a file that reads as the same record.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/GameDatas.h"
#include "app/savefile/SaveStream.h"
#include "app/savefile/SavedDatas.h"
#include "platform/io/AtomicFile.h"
#include "platform/prefs/Preferences.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzScratch.h"

using namespace Nubra;

namespace {
void CheckRoundTrip(const SavedDatas& record) {
  std::string file = SaveStream::Encode(ToJson(record));
  auto again = SaveStream::Decode(file);
  FUZZ_CHECK(again.text.has_value(), "a written stream decodes");
  SavedDatas reread;
  FUZZ_CHECK(ApplyJson(*again.text, reread), "a written record is a JSON object");
  // Compared as written: a missing list and an empty one write the same.
  FUZZ_CHECK(ToJson(reread) == ToJson(record), "a written record reads back unchanged");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = SaveStream::Decode(bytes);
  FUZZ_CHECK(decoded.text.has_value() != !decoded.error.empty(), "a text or a reason, never both");
  if (decoded.text) {
    SavedDatas record;
    if (ApplyJson(*decoded.text, record)) CheckRoundTrip(record);
  }

  // The real boot path over the same bytes.
  Fuzz::ScratchFolder();
  const std::filesystem::path path = GameDatas::SaveFilePath();
  FUZZ_CHECK(Platform::WriteFileAtomically(path, bytes).ok, "the scratch file is written");
  Platform::Preferences::Reload();
  GameDatas datas;
  datas.LoadDatas();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto kept = Platform::ReadWholeFile(path);
    FUZZ_CHECK(kept.has_value(), "a kept save file is readable");
    auto text = SaveStream::Decode(*kept).text;
    FUZZ_CHECK(text.has_value(), "a kept save file decodes");
    SavedDatas reread;
    FUZZ_CHECK(ApplyJson(*text, reread), "a kept save file holds a record");
  }
  CheckRoundTrip(datas.savedDatas());
  std::filesystem::remove(path, ec);
  return 0;
}
