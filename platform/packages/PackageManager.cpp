/*
 * Answers whether a package is installed from a process-wide set that callers fill, and can be
 * told to fail its queries instead. One mutex guards the set and the failure switch; the query
 * counter is atomic and is read without it.
 */
#include "platform/packages/PackageManager.h"

#include <atomic>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace Platform {

namespace {
std::mutex g_mutex;
std::set<std::string> g_installed;
bool g_fail = false;
std::atomic<int> g_queries{0};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  // A string of blanks alone has no first character to find and gives an empty result.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

bool PackageManager::HasLaunchIntentForPackage(const std::string& packageName) {
  // Counted before the failure check, so queries that throw count too.
  ++g_queries;
  std::lock_guard lock(g_mutex);
  if (g_fail) throw std::runtime_error("PackageManager: query for '" + packageName + "' failed");
  return g_installed.contains(packageName);
}

void PackageManager::SetInstalled(std::set<std::string> packages) {
  std::lock_guard lock(g_mutex);
  g_installed = std::move(packages);
}

void PackageManager::Install(const std::string& packageName) {
  std::lock_guard lock(g_mutex);
  g_installed.insert(packageName);
}

void PackageManager::Uninstall(const std::string& packageName) {
  std::lock_guard lock(g_mutex);
  g_installed.erase(packageName);
}

std::set<std::string> PackageManager::Installed() {
  std::lock_guard lock(g_mutex);
  return g_installed;
}

void PackageManager::SetInstalledFromList(const std::string& commaSeparated) {
  std::set<std::string> packages;
  std::stringstream in(commaSeparated);
  // "a, b,,a" gives {a, b}: blanks are trimmed, empty items skipped and duplicates merged by the
  // set.
  for (std::string item; std::getline(in, item, ',');)
    if (auto name = Trim(item); !name.empty()) packages.insert(name);
  // SetInstalled takes the mutex itself, and it is not recursive, so it must not be held here.
  SetInstalled(std::move(packages));
}

void PackageManager::SetQueriesFail(bool fail) {
  std::lock_guard lock(g_mutex);
  g_fail = fail;
}

int PackageManager::queryCount() { return g_queries.load(); }

void PackageManager::Reset() {
  std::lock_guard lock(g_mutex);
  g_installed.clear();
  g_fail = false;
  g_queries = 0;
}

}  // namespace Platform
