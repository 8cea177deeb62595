#pragma once
// Stand-in for the Android package manager of the current activity: which packages are
// installed (a launch intent exists for them). Desktop runs set the list from a setting
// (--installed-packages a,b); tests set it, or make the next queries fail.
#include <set>
#include <string>

namespace Platform {

struct PackageManager {
  // True when a launch intent exists for the package. Throws std::runtime_error while
  // queries are set to fail (the platform's query raised).
  static bool HasLaunchIntentForPackage(const std::string& packageName);
  static void SetInstalled(std::set<std::string> packages);
  static void Install(const std::string& packageName);
  static void Uninstall(const std::string& packageName);
  static std::set<std::string> Installed();
  // "a,b,c" (blanks around names ignored).
  static void SetInstalledFromList(const std::string& commaSeparated);
  static void SetQueriesFail(bool fail);
  static int queryCount();
  static void Reset();
};

}  // namespace Platform
