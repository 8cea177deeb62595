#pragma once
// The mediation adapter: initialises the mediation network with the configured ids,
// keeps a rewarded video and an interstitial loaded (reloading after every show and
// retrying failed loads after 2^(attempts / 2) seconds), turns the network's callbacks
// into provider events, decides whether a closed rewarded video earned its reward (the
// reward may arrive up to 0.5 s after the video hides), keeps the bottom banner and
// reports each impression's revenue to analytics and the lifetime-revenue counter.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/facade/SdkParts.h"

namespace Platform::StandIns {
struct MediationAdInfo;
}

namespace Mireo::VidavIzudid {

class AdImpressionTracker;

class AppLovinProvider : public Platform::Component, public IAdsProvider {
 public:
  static constexpr const char* kObjectName = "AppLovinProvider";
  static constexpr const char* AdMediationName = "AppLovinMAX";
  static constexpr double kRewardGraceSeconds = 0.5;
  static constexpr const char* kBannerPosition = "bottom_center";

  void Initialize(bool autoInterstitialCaching) override;
  void SetConsent(bool hasConsent) override { m_consent = hasConsent; }
  void StartCachingInterstitial() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowAdWithLocation(const std::string& placement) override;
  bool IsVideoAvailable(const std::string& placement) override;
  bool IsVideoShowed() override { return m_isVideoShowed; }
  void ShowVideo(const std::string& placement) override;
  void ShowBanner() override;
  void HideBanner() override;
  bool IsInterstitialShowed() override { return m_isAdShow; }

  // Properties.
  bool IsProviderEnable() const { return m_isProviderEnable; }
  bool IsVideoEnable() const { return m_isVideoEnable; }
  bool IsBannerEnable() const { return m_isBannerEnable; }
  bool IsAdShowed() const { return m_isAdShow; }
  bool IsBannerShowed() const { return m_isBannerShowed; }
  bool bannerPending() const { return m_bannerPending; }
  float retryAttempt() const { return m_retryAttempt; }
  float retryInterstitialAttempt() const { return m_retryInterstitialAttempt; }
  bool consent() const { return m_consent; }
  bool autoInterstitialCaching() const { return m_autoInterstitialCaching; }
  const std::string& videoId() const { return m_videoId; }
  const std::string& interstitialId() const { return m_interstitialId; }
  const std::string& bannerId() const { return m_bannerId; }
  AdImpressionTracker* impressionTracker() const { return m_impressionTracker.get(); }
  // Seconds of real time before the next load after `attempts` consecutive failures.
  static double RetryDelay(float attempts);

 private:
  void OnSdkInitialized();
  void ChangeConsent(bool consent);
  void LoadRewardedAd();
  void CacheInterstitial();
  void LoadInterstitial();
  void ImpressionSuccessEvent(const std::string& adUnitId, const Platform::StandIns::MediationAdInfo& adInfo);
  Platform::Routine VideoFailNextFrame();
  Platform::Routine RetryRewarded(double delay);
  Platform::Routine RetryInterstitial(double delay);
  Platform::Routine EndOfVideo();

  bool m_isProviderEnable = true;
  std::string m_videoId;
  bool m_isVideoShowed = false;
  std::string m_interstitialId;
  std::string m_bannerId;
  bool m_wasRewarded = false;
  bool m_autoInterstitialCaching = true;
  std::string m_lastVideoPlacement;
  std::string m_lastInterstitialPlacement;
  bool m_consent = false;
  Platform::Ref<AdImpressionTracker> m_impressionTracker;
  float m_retryAttempt = 0;
  bool m_isVideoEnable = true;
  float m_retryInterstitialAttempt = 0;
  bool m_isAdShow = false;
  bool m_isBannerShowed = false;
  bool m_isBannerEnable = true;
  bool m_bannerPending = false;  // shown once the network is up

  Platform::ScopedSubscription m_initialized;
  std::vector<Platform::ScopedSubscription> m_network;  // the network's callbacks, once initialised
};

}  // namespace Mireo::VidavIzudid
