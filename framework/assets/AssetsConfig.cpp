/*
 * Fills the asset configuration structs from a node reader, nested objects included, and turns the
 * retention from days into seconds.
 */
#include "framework/assets/AssetsConfig.h"

namespace Vantor::Assets {

void AssetsServerConfig::Read(NodeReader& r) { r.Read("url", url); }

void AssetsResourceVariant::Read(NodeReader& r) {
  r.Read("identifier", identifier);
  r.Read("resourceName", resourceName);
  r.Read("requiredVersion", requiredVersion);
  r.Read("serverRelativePath", serverRelativePath);
  r.ReadObject("customServerConfig", customServerConfig);
  r.Read("streamingAssetsPath", streamingAssetsPath);
  r.Read("versionInStreamingAssets", versionInStreamingAssets);
}

void AssetsResource::Read(NodeReader& r) {
  r.Read("identifier", identifier);
  r.ReadObject("defaultVariant", defaultVariant);
  r.Read("variants", variants);
}

void AssetsConfigNode::Read(NodeReader& r) {
  r.Read("timeout", timeout);
  r.Read("temporaryResourcesRetention", temporaryResourcesRetention);
  r.ReadObject("serverConfig", serverConfig);
  r.Read("resources", resources);
}

std::chrono::seconds AssetsConfigNode::TemporaryResourcesRetentionSpan() const {
  // Widened to 64 bits before multiplying, as 32 bits would overflow above 24855 days; 7 days give
  // 604800 seconds. Once this is set, later changes to temporaryResourcesRetention no longer
  // count.
  if (!m_retention) m_retention = std::chrono::seconds(int64_t(temporaryResourcesRetention) * 24 * 3600);
  return *m_retention;
}

}  // namespace Vantor::Assets
