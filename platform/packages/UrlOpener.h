#pragma once
// Stand-in for the platform's URL opener (a view intent on Android): records every URL
// opened, in order, and tells a listener. Only http, https and the store scheme
// ("market:") are opened; anything else is refused and not recorded.
#include <functional>
#include <string>
#include <vector>

namespace Platform {

struct UrlOpener {
  static bool IsOpenable(const std::string& url);
  // False (nothing opened) for a URL of another scheme.
  static bool Open(const std::string& url);
  static std::vector<std::string> Opened();
  static void SetListener(std::function<void(const std::string&)> listener);
  static void Reset();
};

}  // namespace Platform
