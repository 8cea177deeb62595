/*
 * Holds a process-wide table of content bundles by name and fills it from JSON files. An
 * asynchronous load parses on its own thread without touching the table, then queues a closure
 * that registers the result and calls back. Each access to the table takes the same mutex. Bundles
 * are shared pointers, so unloading drops the table's reference while holders elsewhere keep
 * theirs.
 */
#include "framework/assets/AssetBundle.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "framework/core/ThreadUtility.h"
#include "platform/io/AtomicFile.h"

namespace Vantor::Assets {

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<AssetBundle>> loaded;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

std::shared_ptr<AssetBundle> AssetBundles::GetLoaded(const std::string& name) {
  std::lock_guard lock(R().mutex);
  auto it = R().loaded.find(name);
  return it == R().loaded.end() ? nullptr : it->second;
}

std::vector<std::string> AssetBundles::LoadedNames() {
  std::lock_guard lock(R().mutex);
  std::vector<std::string> names;
  for (auto& [name, bundle] : R().loaded) names.push_back(name);
  return names;
}

void AssetBundles::Unload(const std::shared_ptr<AssetBundle>& bundle) {
  if (!bundle) return;
  std::lock_guard lock(R().mutex);
  auto it = R().loaded.find(bundle->name);
  // Compares the pointer as well as the name, so a stale handle cannot unload a newer bundle
  // registered under the same name.
  if (it != R().loaded.end() && it->second == bundle) R().loaded.erase(it);
}

void AssetBundles::UnloadAll() {
  std::lock_guard lock(R().mutex);
  R().loaded.clear();
}

std::shared_ptr<AssetBundle> AssetBundles::ReadFile(const std::string& fullPath) {
  auto text = Platform::ReadWholeFile(fullPath);
  if (!text) return nullptr;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  // Parsing runs with exceptions off, so malformed text arrives here as a discarded value. The
  // name is the table's key, hence the refusal of an empty one.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundleName") || !doc["bundleName"].is_string() ||
      doc["bundleName"].get<std::string>().empty())
    return nullptr;
  auto bundle = std::make_shared<AssetBundle>();
  bundle->name = doc["bundleName"].get<std::string>();
  bundle->path = fullPath;
  // A file without "assets" gets an empty object, which keeps the pointer non-null.
  bundle->assets = std::make_shared<const nlohmann::json>(doc.value("assets", nlohmann::json::object()));
  return bundle;
}

void AssetBundles::LoadFromFileAsync(const std::string& fullPath,
                                     std::function<void(std::shared_ptr<AssetBundle>)> done,
                                     std::function<void(float)> progress) {
  // A short-lived reader: it only reads and parses one file, then hands the result over.
  std::thread([fullPath, done = std::move(done), progress = std::move(progress)]() mutable {
    // Copies progress instead of moving it, because the closing closure below needs it again.
    if (progress) ThreadUtility::ExecuteOnMainThread([progress] { progress(0.5f); });
    std::shared_ptr<AssetBundle> read = ReadFile(fullPath);
    // Queued even when the read failed, so the caller still hears back, with a null bundle.
    ThreadUtility::ExecuteOnMainThread([read, done = std::move(done), progress] {
      std::shared_ptr<AssetBundle> bundle;
      if (read) {
        std::lock_guard lock(R().mutex);
        // emplace leaves an existing entry alone: if two loads of "cars" overlap, both parse, the
        // first to get here registers and the second reports null.
        if (R().loaded.emplace(read->name, read).second) bundle = read;
      }
      // The lock's scope has ended, so the callbacks may call AssetBundles without deadlocking on
      // the non-recursive mutex.
      if (progress) progress(1.0f);
      if (done) done(bundle);
    });
  }).detach();
}

}  // namespace Vantor::Assets
