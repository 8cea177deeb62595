/*
 * Turns a JSON document into typed configuration nodes and reports content that does not fit with
 * its full position. Load swaps in a document and empties the node cache; the next typed request
 * finds its node through Deserialize, which hands a NodeReader to the node's own Read and then
 * validates it. The readers leave the output untouched when a field is absent, which is how
 * defaults survive. The document and the cache change together under the mutex, while events are
 * raised after it is released.
 */
#include "framework/core/Config.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/io/AtomicFile.h"

namespace Vantor {

using nlohmann::json;

// Only a reference to the JSON object is kept, so a reader must not outlive the document it was
// made from.
NodeReader::NodeReader(const json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

bool NodeReader::Has(std::string_view field) const { return m_object.is_object() && m_object.contains(field); }

void NodeReader::Fail(std::string_view field, std::string_view expected) const {
  std::string got = Has(field) ? m_object.at(std::string(field)).dump() : "nothing";
  // Long values are cut to 57 characters plus "...", 60 in all, to keep the message readable.
  if (got.size() > 60) got = got.substr(0, 57) + "...";
  throw ConfigError(m_where + ", field '" + std::string(field) + "': expected " + std::string(expected) + ", got " +
                    got);
}

// Callers test Has first: at() reports a missing field with the JSON library's exception, not with
// ConfigError.
size_t NodeReader::ListSize(std::string_view field) const {
  const auto& list = m_object.at(std::string(field));
  if (!list.is_array()) Fail(field, "a list");
  return list.size();
}

NodeReader NodeReader::ListItem(std::string_view field, size_t index) const {
  const auto& item = m_object.at(std::string(field))[index];
  const std::string name = std::string(field) + "[" + std::to_string(index) + "]";
  if (!item.is_object()) Fail(name, "an object");
  // The position grows with each level, so an error inside the third record of a list "items"
  // reads "..., field 'items[2]', field 'x': expected ...".
  return NodeReader(item, m_where + ", field '" + name + "'");
}

NodeReader NodeReader::Object(std::string_view field) const {
  const auto& o = m_object.at(std::string(field));
  if (!o.is_object()) Fail(field, "an object");
  return NodeReader(o, m_where + ", field '" + std::string(field) + "'");
}

bool NodeReader::IsNull(std::string_view field) const { return m_object.at(std::string(field)).is_null(); }

void NodeReader::Read(std::string_view field, bool& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  if (!v.is_boolean()) Fail(field, "true or false");
  out = v.get<bool>();
}

void NodeReader::Read(std::string_view field, int32_t& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  // The value is compared as 64 bits before narrowing, so 3000000000 is refused instead of
  // wrapping to a negative number. A number written as 2.0 is not an integer here and fails too.
  if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      v.get<int64_t>() > std::numeric_limits<int32_t>::max())
    Fail(field, "a 32-bit integer");
  out = static_cast<int32_t>(v.get<int64_t>());
}

void NodeReader::Read(std::string_view field, uint32_t& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > std::numeric_limits<uint32_t>::max())
    Fail(field, "an unsigned 32-bit integer");
  out = static_cast<uint32_t>(v.get<int64_t>());
}

void NodeReader::Read(std::string_view field, float& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(field, "a number");
  out = v.get<float>();
}

void NodeReader::Read(std::string_view field, std::string& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  // An explicit null empties the text, unlike an absent field, which keeps the default.
  if (v.is_null()) {
    out.clear();
    return;
  }
  if (!v.is_string()) Fail(field, "a text");
  out = v.get<std::string>();
}

void NodeReader::Read(std::string_view field, std::vector<std::string>& out) const {
  if (!Has(field)) return;
  const auto& v = m_object.at(std::string(field));
  if (!v.is_array()) Fail(field, "a list of texts");
  // The list in the document replaces the default entries; it is not appended to them.
  out.clear();
  for (auto& item : v) {
    if (!item.is_string()) Fail(field, "a list of texts");
    out.push_back(item.get<std::string>());
  }
}

Config::Config() : m_document(std::make_unique<json>(json::object())) {}
Config::~Config() = default;

void Config::Load(json document, std::string origin) {
  if (!document.is_object()) throw ConfigError(origin + ": expected a JSON object of configuration nodes");
  std::map<CacheKey, std::shared_ptr<ConfigNode>> old;
  {
    std::lock_guard lock(m_mutex);
    *m_document = std::move(document);
    m_origin = std::move(origin);
    // Moving the cache out in the same locked step means no later request can get a node built
    // from the previous document. The local map also keeps the old nodes alive until their events
    // have been raised.
    old.swap(m_cache);
  }
  // Holders of the old nodes learn that the content changed; they read again.
  for (auto& [k, node] : old) {
    node->ContainerUpdated.Invoke();
    node->UpdatedExternally.Invoke();
  }
  // Raised last and without the lock, so handlers that ask for nodes get them from the new
  // document.
  onLoaded.Invoke();
}

void Config::LoadFile(const std::string& path) {
  auto text = Platform::ReadWholeFile(path);
  if (!text) throw ConfigError("framework configuration '" + path + "' cannot be read");
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception, so it can be reported with the path. Valid JSON that is not an object is refused
  // later, by Load.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw ConfigError("framework configuration '" + path + "' is not valid JSON");
  Load(std::move(doc), "framework configuration '" + path + "'");
}

// Going through Load tells holders of cached nodes about the change and raises onLoaded, as for
// any other document.
void Config::Clear() { Load(json::object(), "framework configuration"); }

bool Config::HasKey(std::string_view key) const {
  std::lock_guard lock(m_mutex);
  return m_document->contains(key);
}

// Returns a copy that stays valid after the document is replaced. A node holding null looks the
// same as a missing one; HasKey tells them apart.
json Config::Raw(std::string_view key) const {
  std::lock_guard lock(m_mutex);
  auto it = m_document->find(key);
  return it == m_document->end() ? json() : *it;
}

// The caller holds m_mutex, which keeps the JSON behind the reader in place. A missing key leaves
// the node at its defaults and skips Validate. An exception leaves before the caller caches the
// node, so the next request tries again.
void Config::Deserialize(ConfigNode& node, const std::string& key) const {
  auto it = m_document->find(key);
  if (it == m_document->end()) return;
  std::string where = m_origin + ", node '" + key + "'";
  if (!it->is_object()) throw ConfigError(where + ": expected an object, got " + it->dump().substr(0, 60));
  NodeReader reader(*it, where);
  node.Read(reader);
  node.Validate();
}

}  // namespace Vantor
