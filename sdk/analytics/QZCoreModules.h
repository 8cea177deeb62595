#pragma once
// The SDK's version and the framework modules it ships with, reported to crash reports.
#include <map>
#include <string>

namespace Mireo::VidavIzudid {

struct QZSDKVersion {
  static constexpr const char* Version = "1.32.0 - VUROV";
};

struct QZCoreModules {
  static const std::map<std::string, std::string>& Modules() {
    static const std::map<std::string, std::string> modules{{"Vantor.Core", "3.4.1"},
                                                            {"Vantor.Privacy", "2.2.0"},
                                                            {"Vantor.CrossPromo", "2.8.3"},
                                                            {"Vantor.Assets", "1.9.0"}};
    return modules;
  }
};

}  // namespace Mireo::VidavIzudid
