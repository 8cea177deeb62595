#pragma once
// The attribution provider over the attribution SDK: conversion data (the install's media
// source and campaign as analytics user properties, the source kept in "QZSDK_ad_source"),
// deep links written to the log, the uninstall token from push messaging, and a 10 s
// give-up when no conversion data arrives. Its revenue reporting stays off on this
// platform.
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "platform/sdks/attribution/AttributionSdk.h"

namespace Vantor::Native {
class IFirebaseMessagingService;
}

namespace Mireo::VidavIzudid {

class AppsFlyerProvider : public Platform::Component, public Platform::StandIns::IAttributionListener {
 public:
  static constexpr const char* kObjectName = "AppsFlyerProvider";
  static constexpr const char* kAdSourceKey = "QZSDK_ad_source";
  static constexpr double kConversionTimeoutSeconds = 10.0;

  bool hasGdprConsent = false;
  bool HasConversionData = false;
  Platform::Event<> ReceivedConversionData;

  void Initialize(const std::string& appId, const std::string& devKey);
  void SetConsent(bool hasConsent) { hasGdprConsent = hasConsent; }
  void ChangeConsent(bool changeConsent) { hasGdprConsent = changeConsent; }
  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const std::map<std::string, std::string>& parameters);
  // The mediation tag and other data reported with the install.
  void SetAdditionalData(const std::map<std::string, std::string>& data);
  // The attribution SDK's id of this device (empty before initialisation).
  static std::string GetDeviceId();

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& data) override;
  void onAppOpenAttributionFailure(const std::string& error) override;
  void onInviteLinkGenerated(const std::string& link);
  void onInviteLinkGeneratedFailure(const std::string& error);
  void onOpenStoreLinkGenerated(const std::string& link);

  void OnDestroy() override;

 private:
  void SetUpUninstallMeasurement();
  Platform::Routine ConversionTimeout();
  void Received();

  std::weak_ptr<Vantor::Native::IFirebaseMessagingService> m_messaging;
  Platform::SubscriptionId m_tokenSubscription = 0;
};

}  // namespace Mireo::VidavIzudid
