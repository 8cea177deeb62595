/*
 * Gives each combination of template content, turn and bake settings a hashed name and stores the
 * baked navigation tile under it, in NavMesh's memory cache and in a file. A caller takes the name
 * from Key, tries Find, and calls Bake when Find returns nullptr; Bake does not look for an
 * existing tile itself. Digests and keys are memoised for the whole process, so template content
 * or settings that change later go unnoticed until ForgetMemory runs.
 */
#include "gameplay/chunks/ChunkTileCache.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/navigation/NavMesh.h"
#include "platform/runtime/Console.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

namespace {

// Opens each tile file, ahead of the polygon count and the tile bytes. Find treats a file that
// starts otherwise as a miss, so a new file layout needs a new value here.
constexpr char kMagic[4] = {'N', 'B', 'T', '1'};

// Passing an earlier result as h continues that hash, so several strings fold into one value and
// their order matters.
uint64_t Fnv1a(std::string_view s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Fills from the last digit backwards, so the text keeps its leading zeros: 42 gives fourteen
// zeros followed by 2a.
std::string Hex(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
  return s;
}

void CollectNested(const nlohmann::json& tree, std::set<std::string>& ids) {
  if (tree.is_object()) {
    if (auto it = tree.find("template"); it != tree.end() && it->is_string()) ids.insert(it->get<std::string>());
    for (auto& [k, v] : tree.items()) CollectNested(v, ids);
  } else if (tree.is_array()) {
    for (auto& v : tree) CollectNested(v, ids);
  }
}

// Digest of a template with every template it nests, in a stable order.
uint64_t ContentDigest(const std::string& id) {
  TemplateLibrary* lib = Host::Instance() ? &Host::Instance()->templates() : nullptr;
  uint64_t h = Fnv1a(id);
  if (!lib) return h;
  std::set<std::string> seen, pending{id};
  while (!pending.empty()) {
    std::string next = *pending.begin();
    pending.erase(pending.begin());
    // The seen set ends the walk when templates nest each other. The pending set is sorted, so a
    // template A that nests C and B is hashed as A, B, C on every run.
    if (!seen.insert(next).second) continue;
    const nlohmann::json* tree = lib->Tree(next);
    if (!tree) continue;
    h = Fnv1a(next, h);
    h = Fnv1a(tree->dump(), h);
    std::set<std::string> nested;
    CollectNested(*tree, nested);
    for (auto& n : nested)
      if (!seen.contains(n)) pending.insert(n);
  }
  return h;
}

std::string SettingsText() {
  const NavBakeSettings& s = NavMesh::settings();
  return std::to_string(s.tileSize) + "/" + std::to_string(s.cellSize) + "/" + std::to_string(s.cellHeight) + "/" +
         std::to_string(s.agentHeight) + "/" + std::to_string(s.agentRadius) + "/" + std::to_string(s.agentMaxClimb) +
         "/" + std::to_string(s.maxSlopeDegrees);
}

int& Bakes() {
  static int n = 0;
  return n;
}

}  // namespace

struct KeyMemo {
  std::map<std::string, uint64_t> digests;
  std::map<std::pair<std::string, int>, std::string> keys;
};
KeyMemo& Memo() {
  static KeyMemo m;
  return m;
}

// The reference stays valid while more keys are added, since std::map does not move its nodes, but
// ForgetMemory invalidates it.
const std::string& ChunkTileCache::Key(const std::string& templateId, int yaw) {
  auto& digests = Memo().digests;
  auto& keys = Memo().keys;
  auto k = std::make_pair(templateId, yaw);
  if (auto it = keys.find(k); it != keys.end()) return it->second;
  auto d = digests.find(templateId);
  if (d == digests.end()) d = digests.emplace(templateId, ContentDigest(templateId)).first;
  uint64_t h = Fnv1a(SettingsText(), d->second);
  h = Fnv1a(std::to_string(yaw), h);
  return keys.emplace(k, Hex(h)).first->second;
}

std::filesystem::path ChunkTileCache::folder() { return Paths::cachePath() / "navtiles"; }

std::shared_ptr<const NavTileData> ChunkTileCache::Find(const std::string& key) {
  if (auto tile = NavMesh::CachedTile(key)) return tile;
  auto bytes = ReadWholeFile(folder() / (key + ".tile"));
  // The header takes eight bytes: four of magic and four of polygon count in the machine's byte
  // order. A shorter file is a miss; one of exactly eight bytes yields a tile without data.
  if (!bytes || bytes->size() < 8 || std::memcmp(bytes->data(), kMagic, 4) != 0) return nullptr;
  auto tile = std::make_shared<NavTileData>();
  uint32_t polygons = 0;
  std::memcpy(&polygons, bytes->data() + 4, 4);
  tile->polygons = int(polygons);
  tile->bytes.assign(bytes->begin() + 8, bytes->end());
  NavMesh::CacheTile(key, tile);
  return tile;
}

std::shared_ptr<const NavTileData> ChunkTileCache::Bake(const std::string& key, const SceneObject& root) {
  auto tile = NavMesh::BakeTile(root);
  ++Bakes();
  // Kept in memory before the file is written, so a failed write still leaves the tile usable for
  // this run.
  NavMesh::CacheTile(key, tile);
  std::string out(kMagic, 4);
  uint32_t polygons = uint32_t(tile->polygons);
  out.append(reinterpret_cast<const char*>(&polygons), 4);
  out.append(reinterpret_cast<const char*>(tile->bytes.data()), tile->bytes.size());
  std::error_code ec;
  std::filesystem::create_directories(folder(), ec);
  // A cache that cannot be written only costs a bake next run.
  if (FileWriteResult r = WriteFileAtomically(folder() / (key + ".tile"), out); !r.ok)
    Console::Warning("Navigation tile cache not written: " + r.message);
  return tile;
}

int ChunkTileCache::bakeCount() { return Bakes(); }
void ChunkTileCache::ForgetMemory() {
  NavMesh::ClearCache();
  Memo() = {};
}

}  // namespace Nubra
