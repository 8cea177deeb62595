#pragma once
// The consent service: for each kind of consent whether it was granted, denied or never
// answered; asks the user through the configured views, stores the answers and tells
// listeners about every status that really changed.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/consent/ConsentConfigNode.h"
#include "framework/consent/ConsentStatusController.h"
#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"

namespace Vantor::Privacy {

struct ConsentViewInfo {
  std::string consentViewType;  // the resolved full type name
  ConsentType consentType = ConsentType::None;
  std::shared_ptr<IConsentView> CreateInstance() const;
};

class ConsentService : public CoreService, public IConsentService, public std::enable_shared_from_this<ConsentService> {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.ConsentService";
  // Asking order: over-16 comes before the advertising identifier.
  static constexpr ConsentType ConsentPriority[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                    ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                    ConsentType::AdvertisingIdentifier};

  ConsentService();

  void Initialize() override;
  void Deinitialize() override;

  ConsentStatus GetConsentStatus(ConsentType type) override;
  void SetConsentStatus(ConsentType mask, ConsentStatus status) override;
  Task<ConsentViewResult> AskForConsentAsync(ConsentType mask) override;
  Task<ConsentViewResult> OpenConsentManagementAsync() override;

  // Inspection (tools and tests).
  ConsentType supportedConsentTypes() const { return m_supportedConsentTypes; }
  const std::optional<std::vector<ConsentViewInfo>>& consentViewsInfo() const { return m_consentViewsInfo; }
  const std::optional<ConsentViewInfo>& consentConfigurationView() const { return m_consentConfigurationView; }
  const std::vector<ConsentType>& consentTypeValues() const { return m_consentTypeValues; }
  // The automatic request started by Initialize (completed when there was nothing to ask).
  const Task<Unit>& automaticRequest() const { return m_automaticRequest; }

 private:
  using Statuses = std::map<ConsentType, ConsentStatus>;
  void CreateViewsInfos();
  Task<Unit> AskForConsentAutomatically();
  Statuses CurrentStatuses(const std::shared_ptr<Data::ConsentStatusController>& controller) const;
  void ApplyConsentStatusChange(const std::shared_ptr<Data::ConsentStatusController>& controller,
                                const Statuses& previous, const std::vector<ConsentState>& states);

  std::shared_ptr<const Configuration::ConsentConfigNode> m_configNode;
  std::shared_ptr<Data::ConsentStatusController> m_consentStatusController;
  std::vector<ConsentType> m_consentTypeValues;
  std::optional<std::vector<ConsentViewInfo>> m_consentViewsInfo;
  ConsentType m_supportedConsentTypes = ConsentType::None;
  std::optional<ConsentViewInfo> m_consentConfigurationView;
  Platform::ScopedSubscription m_controllerSubscription;
  Task<Unit> m_automaticRequest = Task<Unit>::FromResult({});
};

// Completes at once with exactly the states it was given: the status comes from the
// platform's store, not from the user.
class AdvertisingIdentifierConsentView : public IConsentView {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.AdvertisingIdentifierConsentView";
  ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
  Task<ConsentViewResult> Show(std::vector<ConsentState> states) override {
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::move(states)));
  }
};

}  // namespace Vantor::Privacy
