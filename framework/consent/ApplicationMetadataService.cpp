/*
 * Answers which privacy-policy and terms-of-service addresses apply on this device, and keeps the
 * attribution endpoint addresses shared by the whole process. Initialize fetches the config node;
 * each address getter then looks for an entry in the device language and falls back to the node's
 * general address. A new node starts with the current endpoint, and an upgrade swaps the retired
 * address for it.
 */
#include "framework/consent/ApplicationMetadataService.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "framework/consent/SystemLocaleProvider.h"
#include "platform/locale/DeviceLocale.h"

namespace Vantor::Metadata {

namespace {
struct Endpoints {
  // Guards both addresses; the getters return copies, so no reference outlives the lock.
  std::mutex mutex;
  std::string current = "https://attribution.vantor.example/v2/report";
  std::string retired = "https://attribution.vantor.example/report";
};
Endpoints& E() {
  static Endpoints e;
  return e;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

std::string AttributionReportEndpoints::Current() {
  std::lock_guard lock(E().mutex);
  return E().current;
}
std::string AttributionReportEndpoints::Retired() {
  std::lock_guard lock(E().mutex);
  return E().retired;
}
// Nodes built earlier keep the endpoint they copied at construction.
void AttributionReportEndpoints::Set(std::string current, std::string retired) {
  std::lock_guard lock(E().mutex);
  E().current = std::move(current);
  E().retired = std::move(retired);
}

void LocalizedPrivacyPolicyUrls::Read(NodeReader& r) {
  r.Read("isoLanguageCode", isoLanguageCode);
  r.Read("privacyPolicyUrl", privacyPolicyUrl);
  r.Read("termsOfServiceUrl", termsOfServiceUrl);
}

namespace Configuration {
ApplicationMetadataConfigNode::ApplicationMetadataConfigNode()
    : advertisingAttributionReportEndpoint(AttributionReportEndpoints::Current()) {}

void ApplicationMetadataConfigNode::Read(NodeReader& r) {
  r.Read("companyIndex", companyIndex);
  r.Read("termsOfServiceUrl", termsOfServiceUrl);
  r.Read("privacyPolicyUrl", privacyPolicyUrl);
  r.Read("localizedUrls", localizedUrls);
  r.Read("advertisingAttributionReportEndpoint", advertisingAttributionReportEndpoint);
  r.Read("appStoreId", appStoreId);
}

bool ApplicationMetadataConfigNode::UpgradeVersion() {
  // Only an exact match is replaced, so a custom address survives the upgrade.
  if (advertisingAttributionReportEndpoint != AttributionReportEndpoints::Retired()) return false;
  advertisingAttributionReportEndpoint = AttributionReportEndpoints::Current();
  return true;
}
}  // namespace Configuration

void ApplicationMetadataService::Initialize() {
  m_applicationIdentifier = Platform::DeviceLocale::PackageName();
  m_configNode = Core::Config().Get<Configuration::ApplicationMetadataConfigNode>();
  CoreService::Initialize();
}

// The pointer leads into m_configNode and must not outlive that node. Null means no entry for the
// language; with several, the first in the list wins.
const LocalizedPrivacyPolicyUrls* ApplicationMetadataService::LocalizedEntry() const {
  if (m_configNode->localizedUrls.empty()) return nullptr;
  const std::string language = Lower(SystemLocaleProvider::GetCultureInfo().twoLetterISOLanguageName);
  for (auto& entry : m_configNode->localizedUrls)
    if (Lower(entry.isoLanguageCode) == language) return &entry;
  return nullptr;
}

std::string ApplicationMetadataService::GetPrivacyPolicyUrl() const {
  const auto* entry = LocalizedEntry();
  // A matching entry is used as it stands, even when its address is empty.
  return entry ? entry->privacyPolicyUrl : m_configNode->privacyPolicyUrl;
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl() const {
  const auto* entry = LocalizedEntry();
  return entry ? entry->termsOfServiceUrl : m_configNode->termsOfServiceUrl;
}

}  // namespace Vantor::Metadata
