#pragma once
// The application's store identifier and the privacy-policy and terms-of-service
// addresses, optionally per device language (node "core_applicationMetadata").
#include <string>
#include <vector>

#include "framework/core/Config.h"
#include "framework/core/Core.h"

namespace Vantor::Metadata {

struct LocalizedPrivacyPolicyUrls {
  std::string isoLanguageCode, privacyPolicyUrl, termsOfServiceUrl;
  void Read(NodeReader& r);
};

// The attribution-report endpoint addresses: the current default, and the retired one
// that a node upgrade replaces. Settings, not fixed in the node's code.
struct AttributionReportEndpoints {
  static std::string Current();
  static std::string Retired();
  static void Set(std::string current, std::string retired);
};

namespace Configuration {
class ApplicationMetadataConfigNode : public ConfigNode, public IVersionedConfigNode {
 public:
  static constexpr const char* KeyName = "core_applicationMetadata";
  static constexpr const char* DefaultAssetName = "Application Metadata Config Node";
  ApplicationMetadataConfigNode();
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;
  // Replaces the retired endpoint address by the current default; true when it did.
  bool UpgradeVersion() override;

  int32_t companyIndex = 0;
  std::string termsOfServiceUrl, privacyPolicyUrl;
  std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
  std::string advertisingAttributionReportEndpoint;
  std::string appStoreId;
};
}  // namespace Configuration

class IApplicationMetadataService {
 public:
  virtual ~IApplicationMetadataService() = default;
  virtual std::string StoreApplicationIdentifier() const = 0;
  virtual std::string GetPrivacyPolicyUrl() const = 0;
  virtual std::string GetTermsOfServiceUrl() const = 0;
};

class ApplicationMetadataService : public CoreService, public IApplicationMetadataService {
 public:
  static constexpr const char* TypeName = "Vantor.Metadata.ApplicationMetadataService";
  void Initialize() override;
  std::string StoreApplicationIdentifier() const override { return m_applicationIdentifier; }
  std::string GetPrivacyPolicyUrl() const override;
  std::string GetTermsOfServiceUrl() const override;
  const Configuration::ApplicationMetadataConfigNode& configNode() const { return *m_configNode; }

 private:
  const LocalizedPrivacyPolicyUrls* LocalizedEntry() const;
  std::shared_ptr<const Configuration::ApplicationMetadataConfigNode> m_configNode =
      std::make_shared<Configuration::ApplicationMetadataConfigNode>();
  std::string m_applicationIdentifier;
};

}  // namespace Vantor::Metadata
