#pragma once
// The persistent key-value store of small settings (ints, floats, strings), one JSON file
// in the persistent data folder. Changes stay in memory until Save(), which replaces the
// file durably; a file that cannot be read is reported and replaced by an empty store.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace Platform {

class PreferenceStore {
 public:
  explicit PreferenceStore(std::filesystem::path file);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the store when it changed; false (and logged) when the disk refused.
  bool Save();
  bool dirty() const { return m_dirty; }
  const std::filesystem::path& file() const { return m_file; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  std::filesystem::path m_file;
  std::map<std::string, Value> m_values;
  bool m_dirty = false;
};

// The store of the running game, in Paths::persistentDataPath()/preferences.json.
struct Preferences {
  static PreferenceStore& store();
  // Reopens the store from the current persistent data folder (boot and tests).
  static void Reload();

  static int GetInt(const std::string& k, int fallback = 0) { return store().GetInt(k, fallback); }
  static float GetFloat(const std::string& k, float fallback = 0.0f) { return store().GetFloat(k, fallback); }
  static std::string GetString(const std::string& k, const std::string& fallback = "") {
    return store().GetString(k, fallback);
  }
  static void SetInt(const std::string& k, int v) { store().SetInt(k, v); }
  static void SetFloat(const std::string& k, float v) { store().SetFloat(k, v); }
  static void SetString(const std::string& k, std::string v) { store().SetString(k, std::move(v)); }
  static bool HasKey(const std::string& k) { return store().HasKey(k); }
  static void DeleteKey(const std::string& k) { store().DeleteKey(k); }
  static void DeleteAll() { store().DeleteAll(); }
  static bool Save() { return store().Save(); }
};

}  // namespace Platform
