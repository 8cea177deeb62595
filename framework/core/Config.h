#pragma once
// The framework configuration: one JSON document of named nodes,
//   { "consent": {...}, "core_applicationMetadata": {...}, ... }
// read from data/framework/config.json at boot. Modules read their node by key into a
// typed ConfigNode; nodes are deserialised on first read and cached until the document
// is replaced. A node whose content does not fit its type is reported as ConfigError
// naming the key and the field.
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/runtime/Event.h"

namespace Vantor {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NodeReader;

// Base of every configuration node.
class ConfigNode {
 public:
  virtual ~ConfigNode() = default;
  // The node's key in the document.
  virtual std::string Key() const = 0;
  // Fills the fields from the node's JSON object; fields absent there keep their
  // defaults. Throws ConfigError for a field of the wrong kind.
  virtual void Read(NodeReader& reader) = 0;
  virtual void Validate() {}
  virtual bool IsValid() const { return true; }
  virtual bool SupportsCache() const { return true; }
  virtual bool SupportsGoogleSheets() const { return false; }

  bool useThisConfig = true;
  // The node's content changed after start (raised on the cached instance when the
  // document is replaced).
  mutable Platform::Event<> UpdatedExternally;
  mutable Platform::Event<> ContainerUpdated;
};

// Nodes that migrate older content after reading; true when something changed.
class IVersionedConfigNode {
 public:
  virtual ~IVersionedConfigNode() = default;
  virtual bool UpgradeVersion() = 0;
};

// Reads typed fields of one JSON object, naming the node and field in every error.
class NodeReader {
 public:
  NodeReader(const nlohmann::json& object, std::string where);

  bool Has(std::string_view field) const;
  const nlohmann::json& object() const { return m_object; }
  const std::string& where() const { return m_where; }
  [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;

  void Read(std::string_view field, bool& out) const;
  void Read(std::string_view field, int32_t& out) const;
  void Read(std::string_view field, uint32_t& out) const;
  void Read(std::string_view field, float& out) const;
  void Read(std::string_view field, std::string& out) const;
  void Read(std::string_view field, std::vector<std::string>& out) const;
  // A list of records, each with a `void Read(NodeReader&)` member.
  template <class T>
  requires requires(T t, NodeReader& r) { t.Read(r); }
  void Read(std::string_view field, std::vector<T>& out) const {
    if (!Has(field)) return;
    const size_t count = ListSize(field);
    out.clear();
    for (size_t i = 0; i < count; ++i) {
      NodeReader item = ListItem(field, i);
      T value{};
      value.Read(item);
      out.push_back(std::move(value));
    }
  }
  // A list that may be absent (none) rather than empty.
  template <class T>
  void Read(std::string_view field, std::optional<std::vector<T>>& out) const {
    if (!Has(field) || IsNull(field)) return;
    std::vector<T> v;
    Read(field, v);
    out = std::move(v);
  }
  // A nested record.
  template <class T>
  requires requires(T t, NodeReader& r) { t.Read(r); }
  void ReadObject(std::string_view field, T& out) const {
    if (!Has(field)) return;
    NodeReader item = Object(field);
    out.Read(item);
  }

 private:
  // Out of line so that this header needs no full JSON; each fails naming the field.
  size_t ListSize(std::string_view field) const;
  NodeReader ListItem(std::string_view field, size_t index) const;
  NodeReader Object(std::string_view field) const;
  bool IsNull(std::string_view field) const;

  const nlohmann::json& m_object;
  std::string m_where;
};

class Config {
 public:
  Config();
  ~Config();
  // Replaces the document; throws ConfigError when it is not a JSON object of nodes.
  void Load(nlohmann::json document, std::string origin = "framework configuration");
  // Reads and loads a file; throws ConfigError naming the file when it cannot be read or
  // parsed.
  void LoadFile(const std::string& path);
  void Clear();
  const std::string& origin() const { return m_origin; }

  // A real presence test: tells a missing node from one that holds defaults.
  bool HasKey(std::string_view key) const;
  // The raw node, or null when absent.
  nlohmann::json Raw(std::string_view key) const;

  // The node of type T under `key`, or a default T when the document has no such key.
  // Throws ConfigError when the node is not an object or a field has the wrong kind.
  template <class T>
  std::shared_ptr<const T> GetDeserializedPropertyTree(const std::string& key) {
    static_assert(std::is_base_of_v<ConfigNode, T>);
    std::lock_guard lock(m_mutex);
    CacheKey ck{key, std::type_index(typeid(T))};
    if (auto it = m_cache.find(ck); it != m_cache.end()) return std::static_pointer_cast<const T>(it->second);
    auto node = std::make_shared<T>();
    Deserialize(*node, key);
    if constexpr (std::is_base_of_v<IVersionedConfigNode, T>) node->UpgradeVersion();
    if (node->SupportsCache()) m_cache[ck] = node;
    return node;
  }
  // The node of type T under its own key.
  template <class T>
  std::shared_ptr<const T> Get() {
    return GetDeserializedPropertyTree<T>(T().Key());
  }

  // Raised after Load() replaced the document (the old nodes got ContainerUpdated).
  Platform::Event<> onLoaded;

 private:
  using CacheKey = std::pair<std::string, std::type_index>;
  void Deserialize(ConfigNode& node, const std::string& key) const;

  mutable std::recursive_mutex m_mutex;
  std::unique_ptr<nlohmann::json> m_document;  // never null; by pointer so this header needs no full JSON
  std::string m_origin = "framework configuration";
  std::map<CacheKey, std::shared_ptr<ConfigNode>> m_cache;
};

}  // namespace Vantor
