/*
 * Holds the settings that tie consent types to the views that ask for them and name the type that
 * stores the answers.
 */
#pragma once
// Configuration of the consent service, node "consent":
//   "consent": {
//     "consentTypeViewConfigurations": [
//       {"consentType": "PrivacyPolicy, Analytics", "consentViewTypeName": "PrivacyPolicyView",
//        "askForConsentAutomatically": true}],
//     "consentManagementViewTypeName": "PrivacyPolicyView",
//     "consentStatusDataTypeName": "PreferencesConsentStatusData"
//   }
#include <optional>
#include <string>
#include <vector>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Config.h"

namespace Vantor::Privacy::Configuration {

struct ConsentTypeViewConfiguration {
  // May combine several types; entries that name the same view are merged into one when the
  // service builds its views.
  ConsentType consentType = ConsentType::None;
  std::string consentViewTypeName;
  bool askForConsentAutomatically = false;
  void Read(NodeReader& r);
};

class ConsentConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "consent";
  static constexpr const char* DefaultNodeFileName = "Consent Config Node";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  // Absent and empty differ: without a list the automatic request considers each single type, with
  // an empty list none.
  std::optional<std::vector<ConsentTypeViewConfiguration>> consentTypeViewConfigurations;
  std::string consentManagementViewTypeName;
  std::string consentStatusDataTypeName;
  bool maskAdvertisingIdentifierValueWhenNotRequired = true;
};

}  // namespace Vantor::Privacy::Configuration
