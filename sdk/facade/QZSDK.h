#pragma once
// The single entry point of the publisher SDK. Every operation is static and answers
// safely in every state: before the SDK's inner parts exist (they are created by the start
// sequence and the ad layer), and after the SDK object was destroyed, when everything is
// inert. Any operation that needs the instance starts the SDK when nothing has.
#include <any>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/facade/AdTypes.h"
#include "sdk/facade/SdkEvent.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::Privacy {
class IConsentService;
enum class ConsentType : uint32_t;
enum class ConsentStatus : int32_t;
}  // namespace Vantor::Privacy

namespace Mireo::VidavIzudid {

class AppsFlyerProvider;
class AnalyticsTracker;

class QZSDK : public Platform::Component {
 public:
  static constexpr const char* kObjectName = "QZSDK";
  static constexpr const char* providerTag = "AL";
  static constexpr const char* kMediationProviderName = "AppLovinProvider";
  // The local configuration, a text resource under the designer data's "resources".
  static constexpr const char* kConfigurationResource = "Android/AndroidConfiguration";
  static constexpr const char* kFirstSessionKey = "QZSDK_FIRST_SESSION";
  static constexpr double kDefaultDeeplinkWaitSeconds = 6.0;

  using Parameters = std::map<std::string, std::any>;
  using Event = SdkEvent;

  // --- Process-wide state --------------------------------------------------------------
  static inline bool wasDestroyed = false;
  static inline bool initializationComplete = false;

  static inline Event InitializationStartEvent;
  static inline Event InterstitialDisplayEvent;
  static inline Event InterstitialClickEvent;
  static inline Event InterstitialCloseEvent;
  static inline Event InterstitialFailEvent;
  static inline Event VideoDisplayEvent;
  static inline Event VideoClickEvent;
  static inline Event VideoSuccessEvent;
  static inline Event VideoCancelEvent;
  static inline Event VideoFailEvent;
  static inline Event BannerDisplayEvent;
  static inline Event BackFromBackgroundEvent;
  static inline Event FbInitComplete;
  static inline Event LoginInGCSuccessfullEvent;  // never raised on this platform
  static inline Event LoginInGCFailEvent;         // never raised on this platform
  static inline Event LoggedOutGC;                // never raised on this platform

  // Creates the mediation adapter (a child object named after its type) and returns it;
  // set by the SDK's registration. Without one, ads start without an adapter.
  using ProviderFactory = std::function<IAdsProvider*(QZSDK& sdk)>;
  static inline ProviderFactory mediationProvider;
  // Create the placement mechanisms (each a child object named after its type, the
  // interstitial and rewarded ones initialised); set by the SDK's registration. A missing
  // one leaves its ad kind to the facade's own answers.
  struct MechanismFactories {
    std::function<IInterstitialMechanism*(QZSDK& sdk)> interstitial;
    std::function<IRewardedMechanism*(QZSDK& sdk)> rewarded;
    std::function<IBannerMechanism*(QZSDK& sdk)> banner;
  };
  static inline MechanismFactories adMechanisms;

  // --- Operations ----------------------------------------------------------------------
  // None when destroyed; starts the SDK when no instance exists yet.
  static QZSDK* Instance();
  static void StartQZSDK();
  static bool InitializationComplete() { return initializationComplete; }

  static std::string GetParameter(const std::string& key);
  static std::string GetLocalParameter(const std::string& key);
  static std::string GetRemoteParameter(const std::string& key);

  static void SendEvent(const std::string& name);
  static void SendEvent(const std::string& name, const Parameters& parameters);
  static void SetProperty(const std::string& propertyName, const std::string& propertyValue);

  static bool IsInterstitialReady(const std::string& placement);
  static bool IsRewardedReady(const std::string& placement);
  static bool IsRewardedShowed();
  static void ShowInterstitial(const std::string& placement);
  static void ShowRewarded(const std::string& placement);
  static void ShowBanner();
  static void HideBanner();
  static void StartCachingInterstitial();
  static void TrackNoRewardedVideo(const std::string& placement);

  static std::string GetAppId();
  static std::string GetDeviceRegion();
  static void SetReviewMode(bool reviewMode);
  // Completes when the consent request (privacy policy and analytics) completes; at once
  // when there is nothing to ask.
  static std::shared_future<void> ShowConsent();
  static void RegisterNotification();
  static void ShowWifiSettings();

  static void CrashlyticsSetCustomKey(const std::string& key, const std::string& value);
  static void CrashlyticsSetCustomKey(const std::string& key, int value);
  static void CrashlyticsSetCustomKey(const std::string& key, float value);
  static void CrashlyticsSetCustomKey(const std::string& key, bool value);
  static void CrashlyticsLogMessage(const std::string& message);
  static void CrashlyticsSetUserId(const std::string& identifier);
  static void CrashlyticsLogException(const std::string& description);
  static void SetCrashlyticsCollectionEnabled(bool enabled);

  // --- Instance fields (filled by the start sequence and the ad layer) ------------------
  // The local configuration, values in text form; absent when it did not read.
  std::optional<std::map<std::string, std::string>> configuration;
  bool isPaused = false;
  bool reviewPopupShowed = false;
  IInterstitialMechanism* interstitialMechanism = nullptr;
  IRewardedMechanism* rewardedMechanism = nullptr;
  IBannerMechanism* bannerMechanism = nullptr;
  IAdsProvider* adsProvider = nullptr;
  IAnalyticsBridge* analyticsBridge = nullptr;
  IAdTracker* analyticsTracker = nullptr;
  Platform::Ref<AppsFlyerProvider> appsFlyer;
  Platform::Ref<AnalyticsTracker> tracker;
  bool isFirstSession = false;
  bool shouldWaitForAttPopup = false;  // never set on this platform
  bool adsInitialized = false;
  bool fConsent = false;
  bool isFbCcpaSet = false;
  bool isFbInitStarted = false;
  // The device's two-letter country code; "US" until the region probe answers.
  std::function<std::string()> deviceRegion;
  // Runs the consent request for a mask of consent types.
  std::function<std::shared_future<void>(int mask)> consentRequest;
  // The review-mode advertising-identifier prompt.
  std::function<void()> reviewModePrompt;

  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Re-evaluated at start, on every consent change and after the social SDK initialised:
  // each provider starts as soon as its consent is known.
  void CheckAndInitProviders();
  bool CheckIfIdfaReady() const;
  // The first-run wait before ads when deep links are awaited; false when none.
  bool ShouldWaitBeforeIS(double& waitTime) const;

  // Flags, instance and subscribers as at process start (tests that boot several times).
  static void ResetStaticState();

 private:
  static QZSDK* Live();
  static inline Platform::Ref<QZSDK> s_instance;

  void RunStartSequence();
  void LoadConfiguration();
  void PrepareFirebase();
  void SubscribeConsent();
  void UnsubscribeConsent();
  void OnConsentStatusChanged(Vantor::Privacy::ConsentType type, Vantor::Privacy::ConsentStatus status);
  Vantor::Privacy::ConsentStatus Status(Vantor::Privacy::ConsentType type) const;
  void InitAppsFlyer();
  void InitRemoteConfig();
  void StartRemoteConfig();
  Platform::Routine WaitBeforeRemoteConfig(double seconds);
  void OnRemoteConfigInitialized();
  void WaitForFetchConfig();
  Platform::Routine WaitBeforeInitAdsProvider();
  void InitAds();
  void SetAdEvents();
  void InitBannerMechanism();
  void OnFbInitComplete();
  void UnsubscribeConversionData();
  Platform::Routine FailShowNextFrame(bool rewarded);

  std::weak_ptr<Vantor::Privacy::IConsentService> m_consentService;
  Platform::SubscriptionId m_consentSubscription = 0;
  Platform::SubscriptionId m_conversionSubscription = 0;
  Platform::ScopedSubscription m_hostInitialized;
  Platform::ScopedSubscription m_hostWillDeinitialize;
  Platform::ScopedSubscription m_remoteInitialized;
  Platform::ScopedSubscription m_fetchSucceededForAds, m_fetchFailedForAds;
  bool m_waitingForFetch = false;
  Platform::ScopedSubscription m_testerFetchSucceeded, m_testerFetchFailed;
  Platform::ScopedSubscription m_refetchOnResume;
  Platform::ScopedSubscription m_waitForHostBeforeAds;
};

}  // namespace Mireo::VidavIzudid
