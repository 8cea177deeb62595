#pragma once
// Keeps the bottom banner: a mediation banner, or every N-th turn a cross-promotion one
// ("LumoBannerInterval"), rotated every refresh period ("BannerRefreshTime", 20 s by
// default), hidden while a full-screen ad covers the screen and brought back after it
// unless the game hid it. Banners are refused before ad initialisation; a show asked for
// before the adapter exists waits for it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/ads/AdSupport.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::CrossPromo {
class IAd;
}

namespace Mireo::VidavIzudid {

class BannerMechanism : public Platform::Component, public IBannerMechanism {
 public:
  static constexpr const char* kObjectName = "BannerMechanism";
  static constexpr const char* kIntervalKey = "LumoBannerInterval";
  static constexpr const char* kRefreshKey = "BannerRefreshTime";
  static constexpr float kDefaultRefreshSeconds = 20.0f;
  static constexpr double kQueueCheckSeconds = 1.0;

  BannerMechanism() : Platform::Component(Platform::Steps::Frame) {}

  void SetAdsProvider(IAdsProvider* provider) override;
  void ShowBanner() override;
  // A user request: the banner stays hidden after the next full-screen ad.
  void HideBanner() override { HideBanner(true); }
  void HideBanner(bool userAction);
  void OnFullScreenAdWillShow() override { FullscreenAdShowed(); }
  bool BannerOnScreen() const override { return m_bannerOnScreen; }
  void FullscreenAdShowed();
  void AfterFullscreenAd();
  void ReloadBanners();

  bool bannerShouldBeShowed() const { return m_bannerShouldBeShowed; }
  int32_t count() const { return m_count; }
  int32_t interval() const { return m_interval; }
  float refreshTimer() const { return m_refreshTimer; }
  bool timerRunning() const { return m_timerRunning; }
  bool lumoOnScreen() const { return m_lumoOnScreen; }
  bool interstitialOnScreen() const { return m_interstitialOnScreen; }
  bool bannerQueued() const { return m_bannerQueued; }
  bool holdsCrossPromoBanner() const { return m_currentlyDisplayedCrossPromoBanner != nullptr; }
  float lumoBannerTime() const { return m_lumoBannerTime; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void CatchBanner();
  void ShowCrossPromoTurn();
  void ForgetCrossPromoBanner();
  double Now() const;
  Platform::Routine QueueShow();

  bool m_bannerOnScreen = false;
  bool m_bannerShouldBeShowed = false;
  int32_t m_count = 0;
  int32_t m_interval = 0;
  double m_timer = 0;
  float m_refreshTimer = 0;
  bool m_timerRunning = false;
  float m_lumoBannerTime = 0;
  bool m_lumoOnScreen = false;
  bool m_interstitialOnScreen = false;
  bool m_bannerQueued = false;
  ProviderRef m_adsProvider;
  std::shared_ptr<Vantor::CrossPromo::IAd> m_currentlyDisplayedCrossPromoBanner;
  Platform::ScopedSubscription m_crossPromoShown;  // after the banner: it goes first
  Platform::ScopedSubscription m_interstitialClose, m_interstitialFail, m_videoCancel, m_videoFail, m_videoSuccess;
};

}  // namespace Mireo::VidavIzudid
