/*
 * Keeps typed settings in a map that is filled from a JSON file at construction and written back
 * on request. Setters change memory and raise a dirty flag; Save rebuilds the whole document from
 * the map and lowers the flag once the write succeeds. One process-wide store is created on first
 * use and replaced by Reload. No lock is taken here, so callers must not overlap calls from
 * different threads.
 */
#include "platform/prefs/Preferences.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/runtime/Console.h"

namespace Platform {

using nlohmann::json;

PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file)) { Load(); }

void PreferenceStore::Load() {
  m_values.clear();
  auto text = ReadWholeFile(m_file);
  if (!text) return;  // first run
  // Each entry keeps its kind: {"key": {"int": 3}}, {"float": 0.5} or {"string": "x"}.
  json doc = json::parse(*text, nullptr, false);
  // The false passed to parse yields a discarded value instead of an exception. Raising the dirty
  // flag lets the next Save replace the bad file even if no setting changes.
  if (doc.is_discarded() || !doc.is_object()) {
    Console::Error("Preferences file '" + m_file.string() + "' is unreadable; starting with empty preferences");
    m_dirty = true;
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    // A malformed entry is skipped without raising the flag, so it stays on disk until a Save that
    // writes, which drops it.
    if (!entry.is_object() || entry.size() != 1) continue;
    auto only = entry.begin();
    const std::string& kind = only.key();
    const json& value = only.value();
    // An int must be stored as a whole number, while a float takes either form: {"int": 3.5} is
    // skipped, {"float": 2} loads as 2.0.
    if (kind == "int" && value.is_number_integer())
      m_values[key] = value.get<int>();
    else if (kind == "float" && value.is_number())
      m_values[key] = value.get<float>();
    else if (kind == "string" && value.is_string())
      m_values[key] = value.get<std::string>();
  }
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  // Kinds are not converted: after SetInt("x", 3), GetFloat("x", 0.5f) returns 0.5.
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  // Assigning also replaces the kind, so a key holds one kind at a time.
  m_values[key] = value;
  m_dirty = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  m_values[key] = value;
  m_dirty = true;
}
void PreferenceStore::SetString(const std::string& key, std::string value) {
  m_values[key] = std::move(value);
  m_dirty = true;
}
bool PreferenceStore::HasKey(const std::string& key) const { return m_values.contains(key); }
// Erasing a missing key changes nothing, and |= keeps a flag raised by earlier changes.
void PreferenceStore::DeleteKey(const std::string& key) { m_dirty |= m_values.erase(key) > 0; }
void PreferenceStore::DeleteAll() {
  m_dirty |= !m_values.empty();
  m_values.clear();
}

bool PreferenceStore::Save() {
  if (!m_dirty) return true;
  json doc = json::object();
  for (auto& [key, value] : m_values) {
    if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&value))
      doc[key] = {{"float", *f}};
    else
      doc[key] = {{"string", std::get<std::string>(value)}};
  }
  auto result = WriteFileAtomically(m_file, doc.dump(1));
  // On failure the flag stays raised, so a later Save tries again.
  if (!result.ok) {
    Console::Error("Preferences not saved: " + result.message);
    return false;
  }
  m_dirty = false;
  return true;
}

namespace {
std::unique_ptr<PreferenceStore>& Instance() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

PreferenceStore& Preferences::store() {
  auto& s = Instance();
  if (!s) Reload();
  return *s;
}

void Preferences::Reload() {
  // Destroys the previous store, so its unsaved changes are lost and references obtained from
  // store() become invalid.
  Instance() = std::make_unique<PreferenceStore>(Paths::persistentDataPath() / "preferences.json");
}

}  // namespace Platform
