#pragma once
// The configuration node "CoreAssets": the download timeout, how long temporary files
// live without being used, the default server and the configured resources.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Config.h"

namespace Vantor::Assets {

struct AssetsServerConfig {
  std::string url;
  void Read(NodeReader& r);
};

struct AssetsResourceVariant {
  std::string identifier;  // empty for the default variant
  std::string resourceName;
  uint32_t requiredVersion = 1;
  std::string serverRelativePath;
  AssetsServerConfig customServerConfig;
  std::string streamingAssetsPath;
  uint32_t versionInStreamingAssets = 1;
  void Read(NodeReader& r);
};

struct AssetsResource {
  std::string identifier;
  AssetsResourceVariant defaultVariant;  // used when `variants` is empty
  std::vector<AssetsResourceVariant> variants;
  void Read(NodeReader& r);
};

class AssetsConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "CoreAssets";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  int32_t timeout = 60000;                  // milliseconds, handed to every file download
  int32_t temporaryResourcesRetention = 7;  // days
  AssetsServerConfig serverConfig;
  std::vector<AssetsResource> resources;

  // The retention as a time span, computed on first use and kept.
  std::chrono::seconds TemporaryResourcesRetentionSpan() const;

 private:
  mutable std::optional<std::chrono::seconds> m_retention;
};

}  // namespace Vantor::Assets
