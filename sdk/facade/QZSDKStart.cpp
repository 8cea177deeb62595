// The inside of StartQZSDK: the local configuration, the working objects, and the chain
// driven by the consent answers that ends in InitAds and InitializationStartEvent.
#include <charconv>
#include <cmath>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"
#include "platform/host/EventsFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/plist/PropertyList.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/sdks/social/SocialSdk.h"
#include "sdk/analytics/AnalyticsTracker.h"
#include "sdk/analytics/AndroidUtils.h"
#include "sdk/analytics/FirebaseBinding.h"
#include "sdk/analytics/FirebaseCrashlyticsService.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/attribution/AppsFlyerProvider.h"
#include "sdk/facade/AdvertisingIdentifierGate.h"
#include "sdk/facade/DeviceRegionMechanism.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/facade/TesterGUI.h"

namespace Mireo::VidavIzudid {

using Platform::Listen;
using Platform::StandIns::SocialSdk;
using Vantor::Core;
using Vantor::Privacy::ConsentStatus;
using Vantor::Privacy::ConsentType;
using Vantor::Privacy::IConsentService;

namespace {

// A decimal number in invariant form; none when the text is not one.
std::optional<double> ParseDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

const char* StatusName(ConsentStatus s) {
  return s == ConsentStatus::Granted ? "Granted" : s == ConsentStatus::Denied ? "Denied" : "Unknown";
}

bool Answered(ConsentStatus s) { return s != ConsentStatus::Unknown; }

}  // namespace

void QZSDK::RunStartSequence() {
  LoadConfiguration();
  // The conversion reporter (plain or mid-core, by "QZ_MidCore") is disabled on this
  // platform and ignores the revenue it would receive, so none is made.
  analyticsBridge = &FirebaseAnalyticsBridge::Shared();
  // The interstitial and rewarded mechanisms read their cross-promotion intervals now and
  // after every successful fetch; the adapter reaches them at ad initialisation.
  if (adMechanisms.interstitial) interstitialMechanism = adMechanisms.interstitial(*this);
  if (adMechanisms.rewarded) rewardedMechanism = adMechanisms.rewarded(*this);
  PrepareFirebase();
  if (Platform::Preferences::GetInt(kFirstSessionKey, 1) == 1) {
    isFirstSession = true;
    Platform::Preferences::SetInt(kFirstSessionKey, 0);
    Platform::Preferences::Save();
  }
  SubscribeConsent();
  // The region probe. The installed-apps probe (WhitelistMechanism) answers when asked.
  deviceRegion = [] { return DeviceRegionMechanism().GetDeviceLocalization(); };
  consentRequest = [](int mask) {
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = done->get_future().share();
    auto service = Core::GetService<IConsentService>();
    if (!service) {
      done->set_value();
      return future;
    }
    service->AskForConsentAsync(static_cast<ConsentType>(mask)).OnCompleted([done](const auto&) { done->set_value(); });
    return future;
  };
  reviewModePrompt = [] {
    // ShowIdfaPopupInReview: asks for the advertising identifier unless it was refused.
    try {
      auto service = Core::GetService<IConsentService>();
      if (!service || service->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied) return;
      service->AskForConsentAsync(ConsentType::AdvertisingIdentifier).OnCompleted([](const auto& task) {
        if (task.IsFaulted()) Platform::Console::Warning("Error while showing popup");
      });
    } catch (const std::exception&) {
      Platform::Console::Warning("Error while showing popup");
    }
  };
  tracker = world().CreateObject(AnalyticsTracker::kObjectName, &transform())->AddComponent<AnalyticsTracker>();
  analyticsTracker = tracker.get();
  Platform::EventsFile::Write(
      "sdk",
      {{"start", true}, {"configuration", configuration ? "loaded" : "absent"}, {"firstSession", isFirstSession}});
  CheckAndInitProviders();

  Platform::Ref<QZSDK> self(this);
  // When the service host starts (again), the consent service is looked up anew.
  m_hostInitialized = Listen(Core::InitializationSucceeded, [self] {
    if (auto* sdk = self.get()) {
      sdk->SubscribeConsent();
      sdk->CheckAndInitProviders();
    }
  });
  m_hostWillDeinitialize = Listen(Core::WillDeinitialize, [self] {
    if (auto* sdk = self.get()) sdk->UnsubscribeConsent();
  });
  // The tester overlay, when the first successful fetch switches it on.
  auto testerCheck = [self](bool fetched) {
    QZSDK* sdk = self.get();
    if (!sdk) return;
    sdk->m_testerFetchSucceeded.Reset();
    sdk->m_testerFetchFailed.Reset();
    if (fetched && GetParameter("TESTER_GUI_ON") == "TRUE")
      sdk->world().CreateObject(TesterGUI::kObjectName, &sdk->transform())->AddComponent<TesterGUI>();
  };
  m_testerFetchSucceeded =
      Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, [testerCheck] { testerCheck(true); });
  m_testerFetchFailed =
      Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, [testerCheck] { testerCheck(false); });
}

void QZSDK::LoadConfiguration() {
  configuration.reset();
  std::filesystem::path base = Platform::Paths::dataPath() / "resources" / kConfigurationResource;
  for (const char* extension : {".plist", ".xml", ".bytes", ".txt", ""}) {
    std::filesystem::path file = base;
    file += extension;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    auto bytes = Platform::ReadWholeFile(file);
    Platform::PropertyListDictionary read = Platform::ReadPropertyListDictionary(bytes.value_or(""));
    if (read)
      configuration = std::move(read.values);
    else
      Platform::Console::Warning("QZSDK - the configuration " + file.string() + " is " +
                                 Platform::StatusName(read.status) + "; local parameters read as empty");
    return;
  }
  Platform::Console::Warning(std::string("QZSDK - no configuration resource ") + kConfigurationResource);
}

void QZSDK::PrepareFirebase() {
  world().CreateObject(FirebaseManager::kObjectName, &transform())->AddComponent<FirebaseManager>();
  FirebaseBinding::RequestAppInstanceId();
}

// --- Consent -------------------------------------------------------------------------------

void QZSDK::SubscribeConsent() {
  UnsubscribeConsent();
  auto service = Core::GetService<IConsentService>();
  if (!service) return;  // the host's initialisation event brings it
  Platform::Ref<QZSDK> self(this);
  m_consentService = service;
  m_consentSubscription = service->ConsentStatusChanged.Subscribe([self](ConsentType type, ConsentStatus status) {
    if (auto* sdk = self.get()) sdk->OnConsentStatusChanged(type, status);
  });
}

void QZSDK::UnsubscribeConsent() {
  if (auto service = m_consentService.lock()) service->ConsentStatusChanged.Unsubscribe(m_consentSubscription);
  m_consentService.reset();
  m_consentSubscription = 0;
}

void QZSDK::OnConsentStatusChanged(ConsentType, ConsentStatus) { CheckAndInitProviders(); }

ConsentStatus QZSDK::Status(ConsentType type) const {
  auto service = Core::GetService<IConsentService>();
  return service ? service->GetConsentStatus(type) : ConsentStatus::Unknown;
}

bool QZSDK::CheckIfIdfaReady() const {
  return !shouldWaitForAttPopup || Answered(Status(ConsentType::AdvertisingIdentifier));
}

// --- Providers -----------------------------------------------------------------------------

void QZSDK::CheckAndInitProviders() {
  if (wasDestroyed || isDestroying()) return;
  ConsentStatus analytics = Status(ConsentType::Analytics);
  ConsentStatus advertising = Status(ConsentType::AdvertisingIdentifier);
  AdvertisingIdentifierGate::Update(static_cast<int>(advertising));

  // 1. Attribution, once the analytics consent is answered either way.
  if (Answered(analytics) && !appsFlyer && CheckIfIdfaReady()) InitAppsFlyer();

  // 2. The banner mechanism, made here at start so that it listens to the facade's ad
  //    endings before any game handler.
  if (!bannerMechanism) InitBannerMechanism();

  // 3. Analytics consent and remote configuration, once.
  if (!fConsent && Answered(analytics)) {
    bool granted = analytics == ConsentStatus::Granted;
    FirebaseBinding::SetConsent(granted);
    SetCrashlyticsCollectionEnabled(granted);
    fConsent = true;
    Platform::EventsFile::Write("sdk", {{"analyticsConsent", StatusName(analytics)}});
    InitRemoteConfig();
  }

  // 4. Ads.
  if (!adsInitialized && appsFlyer && CheckIfIdfaReady()) {
    if (GetLocalParameter("initialize_after_remote_config") == "TRUE" && !FirebaseRemoteConfig::firebaseConfigFetched) {
      if (!m_waitingForFetch) {
        m_waitingForFetch = true;
        Platform::Ref<QZSDK> self(this);
        auto wait = [self] {
          if (auto* sdk = self.get()) sdk->WaitForFetchConfig();
        };
        m_fetchSucceededForAds = Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent, wait);
        m_fetchFailedForAds = Listen(FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent, wait);
      }
    } else {
      StartRoutine(WaitBeforeInitAdsProvider());
    }
  }

  // 5. The social SDK, once; it sends nothing before it is told the consents below.
  if (!isFbInitStarted && !SocialSdk::IsInitialized()) {
    isFbInitStarted = true;
    Platform::Ref<QZSDK> self(this);
    SocialSdk::Init(GetLocalParameter("Facebook_appId"), [self] {
      if (auto* sdk = self.get()) sdk->OnFbInitComplete();
    });
  }

  // 6. The social SDK's data-processing options and advertiser tracking.
  if (SocialSdk::IsInitialized()) {
    if (!isFbCcpaSet && Status(ConsentType::PrivacyPolicy) == ConsentStatus::Granted) {
      SocialSdk::SetDataProcessingOptions({});
      isFbCcpaSet = true;
    }
    if (advertising == ConsentStatus::Granted) SocialSdk::SetAdvertiserTrackingEnabled(true);
    if (advertising == ConsentStatus::Denied) SocialSdk::SetAdvertiserTrackingEnabled(false);
  }

  // 7. The once-only "no_tablet", held until analytics is granted: it would otherwise be
  //    the one event sent before the user answered.
  if (analytics == ConsentStatus::Granted && tracker) tracker->TrackNoTablet();
}

void QZSDK::OnFbInitComplete() {
  FbInitComplete.Invoke();
  CheckAndInitProviders();
}

void QZSDK::InitBannerMechanism() {
  if (!adMechanisms.banner) return;
  bannerMechanism = adMechanisms.banner(*this);
  // Never removed: the banner mechanism is a child of this object and dies with it.
  if (bannerMechanism) bannerMechanism->BannerShown.Subscribe([] { BannerDisplayEvent.Invoke(); });
}

void QZSDK::InitAppsFlyer() {
  appsFlyer = world().CreateObject(AppsFlyerProvider::kObjectName, &transform())->AddComponent<AppsFlyerProvider>();
  appsFlyer->SetConsent(Status(ConsentType::Analytics) == ConsentStatus::Granted);
  appsFlyer->Initialize(GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
}

// --- Remote configuration ------------------------------------------------------------------

void QZSDK::InitRemoteConfig() {
  auto delay = ParseDecimal(GetLocalParameter("delay_for_remote_config"));
  if (delay && *delay > 0)
    StartRoutine(WaitBeforeRemoteConfig(*delay));
  else
    StartRemoteConfig();
}

Platform::Routine QZSDK::WaitBeforeRemoteConfig(double seconds) {
  co_await Platform::Wait::RealSeconds(seconds);
  StartRemoteConfig();
}

void QZSDK::StartRemoteConfig() {
  if (FirebaseRemoteConfig::FirebaseConfigInitialized) return;
  world().CreateObject(FirebaseRemoteConfig::kObjectName, &transform())->AddComponent<FirebaseRemoteConfig>();
  Platform::Ref<QZSDK> self(this);
  m_remoteInitialized = Listen(FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent, [self] {
    if (auto* sdk = self.get()) sdk->OnRemoteConfigInitialized();
  });
  FirebaseRemoteConfig::Initialize();
  // Without Google services the library can never answer; the device kind is known now,
  // so the fetch is reported failed at once and the designer values stay.
  if (AndroidUtils::IsHmsOnly())
    if (auto* rc = FirebaseRemoteConfig::instance.get()) rc->ConfigLoadFailed("no Google services on this device");
}

void QZSDK::OnRemoteConfigInitialized() {
  m_remoteInitialized.Reset();
  FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
  m_refetchOnResume = Listen(BackFromBackgroundEvent, [] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); });
}

// --- Ads -----------------------------------------------------------------------------------

void QZSDK::WaitForFetchConfig() {
  m_waitingForFetch = false;
  m_fetchSucceededForAds.Reset();
  m_fetchFailedForAds.Reset();
  StartRoutine(WaitBeforeInitAdsProvider());
}

bool QZSDK::ShouldWaitBeforeIS(double& waitTime) const {
  waitTime = kDefaultDeeplinkWaitSeconds;
  if (!isFirstSession || GetLocalParameter("wait_for_deeplink") != "TRUE") return false;
  const auto& config = configuration;
  std::optional<std::string> text;
  if (config && config->count("deeplink_wait_time"))
    text = config->at("deeplink_wait_time");
  else if (config && config->count("deepling_wait_time"))
    text = config->at("deepling_wait_time");
  if (!text) return true;
  if (auto v = ParseDecimal(*text)) waitTime = *v;
  return true;
}

Platform::Routine QZSDK::WaitBeforeInitAdsProvider() {
  if (adsInitialized) co_return;
  adsInitialized = true;
  Platform::EventsFile::Write("sdk", {{"adsSequence", true}});
  co_await Platform::Wait::EndOfFrame();
  double wait = 0;
  if (ShouldWaitBeforeIS(wait) && wait > 0) {
    Platform::EventsFile::Write("sdk", {{"deeplinkWait", wait}});
    co_await Platform::Wait::RealSeconds(wait);
  }
  AppsFlyerProvider* provider = appsFlyer.get();
  if (GetLocalParameter("wait_for_deeplink") == "TRUE" && provider && !provider->HasConversionData) {
    Platform::Ref<QZSDK> self(this);
    m_conversionSubscription = provider->ReceivedConversionData.Subscribe([self] {
      if (auto* sdk = self.get()) sdk->InitAds();
    });
    co_return;
  }
  InitAds();
}

void QZSDK::UnsubscribeConversionData() {
  if (auto* provider = appsFlyer.get()) provider->ReceivedConversionData.Unsubscribe(m_conversionSubscription);
  m_conversionSubscription = 0;
}

void QZSDK::InitAds() {
  UnsubscribeConversionData();
  if (!Core::GetService<IConsentService>()) {
    // Not for good: ads start once the service host brings the consent service.
    Platform::Ref<QZSDK> self(this);
    m_waitForHostBeforeAds = Listen(Core::InitializationSucceeded, [self] {
      if (auto* sdk = self.get()) {
        sdk->m_waitForHostBeforeAds.Reset();
        sdk->InitAds();
      }
    });
    return;
  }
  if (initializationComplete) return;
  initializationComplete = true;
  Platform::EventsFile::Write("sdk", {{"initializationStart", true}});
  InitializationStartEvent.Invoke();

  bool manualCaching = GetLocalParameter("manual_interstitial_caching") == "TRUE";
  // The Huawei storefront has no adapter of its own here: it takes the same one.
  if (mediationProvider) adsProvider = mediationProvider(*this);
  if (!adsProvider) {
    // The mechanisms still serve cross-promotion ads, and their outcomes reach the game.
    Platform::Console::Warning("QZSDK - no mediation adapter; ads come from cross-promotion only");
    SetAdEvents();
    return;
  }
  adsProvider->SetConsent(Status(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
  SetAdEvents();
  if (auto* provider = appsFlyer.get()) provider->SetAdditionalData({{"mediation", providerTag}});
  adsProvider->Initialize(!manualCaching);
  if (bannerMechanism) bannerMechanism->SetAdsProvider(adsProvider);
  if (interstitialMechanism) interstitialMechanism->SetAdsProvider(adsProvider);
  if (rewardedMechanism) rewardedMechanism->SetAdsProvider(adsProvider);
}

void QZSDK::SetAdEvents() {
  // Plain subscriptions, never removed: the handlers touch only the facade's static events
  // and a weak handle of the tracker, so whichever side goes first, nothing dangles.
  Platform::Ref<AnalyticsTracker> t = tracker;
  if (auto* m = interstitialMechanism) {
    m->InterstitialCloseEvent.Subscribe([] { InterstitialCloseEvent.Invoke(); });
    m->InterstitialDisplayEvent.Subscribe([t](const std::string& placement) {
      if (auto* tr = t.get()) tr->TrackDisplay(AdType::interstitial, placement);
      InterstitialDisplayEvent.Invoke();
    });
    m->InterstitialClickEvent.Subscribe([] { InterstitialClickEvent.Invoke(); });
    m->InterstitialFailEvent.Subscribe([] { InterstitialFailEvent.Invoke(); });
  }
  if (auto* m = rewardedMechanism) {
    m->VideoCachedSuccessfulEvent.Subscribe([t] {
      if (auto* tr = t.get()) tr->TrackFill(AdType::rewarded);
    });
    m->VideoCanceledEvent.Subscribe([t] {
      VideoCancelEvent.Invoke();
      if (auto* tr = t.get()) tr->TrackFill(AdType::rewarded);
    });
    m->VideoClickEvent.Subscribe([] { VideoClickEvent.Invoke(); });
    m->VideoSuccessEvent.Subscribe([] { VideoSuccessEvent.Invoke(); });
    m->VideoFailEvent.Subscribe([t](const std::string& placement) {
      if (auto* tr = t.get()) tr->TrackAdFail(AdType::rewarded, placement);
      VideoFailEvent.Invoke();
    });
    m->VideoDisplayEvent.Subscribe([t](const std::string& placement) {
      if (auto* tr = t.get()) tr->TrackDisplay(AdType::rewarded, placement);
      VideoDisplayEvent.Invoke();
    });
  }
  if (auto* p = adsProvider) {
    p->BannerShowEvent.Subscribe([t] {
      if (auto* tr = t.get()) tr->TrackDisplay(AdType::banner, "");
      BannerDisplayEvent.Invoke();
    });
  }
}

}  // namespace Mireo::VidavIzudid
