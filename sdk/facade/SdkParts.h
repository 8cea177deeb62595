#pragma once
// The inner parts of the SDK as the facade sees them. The facade answers safely while a
// part is missing (not yet created, or the SDK destroyed); the start sequence and the
// ad layer plug their objects in through QZSDK's instance fields.
#include <any>
#include <map>
#include <string>

#include "platform/runtime/Event.h"

namespace Mireo::VidavIzudid {

class IAdsProvider;

// The placement mechanisms raise these; the start sequence wires them to the facade's
// events and the analytics tracker once ads initialise.
class IInterstitialMechanism {
 public:
  virtual ~IInterstitialMechanism() = default;
  Platform::Event<> InterstitialCloseEvent;
  Platform::Event<const std::string&> InterstitialDisplayEvent;  // placement
  Platform::Event<> InterstitialClickEvent;
  Platform::Event<> InterstitialFailEvent;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  // The mediation adapter, handed over once at ad initialisation; later ones are ignored.
  virtual void SetAdsProvider(IAdsProvider*) {}
  // An interstitial of either source covers the screen now.
  virtual bool IsOnScreen() const { return false; }
};

class IRewardedMechanism {
 public:
  virtual ~IRewardedMechanism() = default;
  Platform::Event<> VideoCachedSuccessfulEvent;
  Platform::Event<> VideoCanceledEvent;
  Platform::Event<> VideoClickEvent;
  Platform::Event<> VideoSuccessEvent;
  Platform::Event<const std::string&> VideoFailEvent;     // placement
  Platform::Event<const std::string&> VideoDisplayEvent;  // placement
  virtual bool IsRewardedReady(const std::string& placement) = 0;
  virtual void ShowRewarded(const std::string& placement) = 0;
  virtual void SetAdsProvider(IAdsProvider*) {}
  // Whether a show request now would put an ad on screen: the readiness answer, or a
  // cross-promotion ad the request would fall back to. The facade covers the banner then.
  virtual bool WillShowRewarded(const std::string& placement) { return IsRewardedReady(placement); }
  // A rewarded ad of either source covers the screen now.
  virtual bool IsOnScreen() const { return false; }
};

class IBannerMechanism {
 public:
  virtual ~IBannerMechanism() = default;
  virtual void ShowBanner() = 0;
  // A user request: the banner stays hidden after the next full-screen ad.
  virtual void HideBanner() = 0;
  // A full-screen ad is about to cover the screen: hide until it ends.
  virtual void OnFullScreenAdWillShow() = 0;
  virtual void SetAdsProvider(IAdsProvider*) {}
  virtual bool BannerOnScreen() const { return false; }
  // A cross-promotion banner was shown.
  Platform::Event<> BannerShown;
};

// The mediation adapter's interface: the events the placement mechanisms listen to and
// the operations they call. Events without arguments unless noted.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;

  Platform::Event<> AdFailEvent;
  Platform::Event<> EndOfAdEvent;
  Platform::Event<> InterstitialCachedSuccessfulEvent;
  Platform::Event<> InterstitialCachedFailEvent;
  Platform::Event<const std::string&> InterstitialDisplayEvent;  // placement
  Platform::Event<> InterstitialClickedEvent;
  Platform::Event<> GetInterstitialRequestEvent;
  Platform::Event<> VideoCachedSuccessfulEvent;
  Platform::Event<> VideoCachedFailEvent;
  Platform::Event<const std::string&> VideoDisplayEvent;  // placement
  Platform::Event<> VideoSuccessEvent;
  Platform::Event<const std::string&> VideoFailEvent;  // placement
  Platform::Event<> VideoCaneceledEvent;
  Platform::Event<> VideoClickEvent;
  Platform::Event<> GetVideoRequestEvent;
  Platform::Event<> BannerShowEvent;
  Platform::Event<> BannerHideEvent;
  Platform::Event<> BannerIsNotShownEvent;
  Platform::Event<const std::string&> ClickOnBannerEvent;  // ad unit id

  virtual void Initialize(bool autoInterstitialCaching) = 0;
  virtual void SetConsent(bool hasConsent) = 0;
  virtual void StartCachingInterstitial() = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowAdWithLocation(const std::string& placement) = 0;
  virtual bool IsVideoAvailable(const std::string& placement) = 0;
  virtual bool IsVideoShowed() = 0;
  virtual void ShowVideo(const std::string& placement) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;

  bool IsRewardedShowed() { return IsVideoShowed(); }
  // An interstitial is on screen (from its show until it is hidden or failed).
  virtual bool IsInterstitialShowed() { return false; }
};

// Analytics back end (events with typed parameters, user properties, notifications).
class IAnalyticsBridge {
 public:
  virtual ~IAnalyticsBridge() = default;
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::any>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void RegisterForNotifications() {}
};

// Records failed rewarded ads per placement.
class IAdTracker {
 public:
  virtual ~IAdTracker() = default;
  virtual void TrackNoRewardedVideo(const std::string& placement) = 0;
};

}  // namespace Mireo::VidavIzudid
