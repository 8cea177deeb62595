#pragma once
// Serves interstitials from the mediation adapter or, every N-th request and as a
// fallback, from cross-promotion (the remote interval "LumoInterstitialInterval"), and
// turns both sources' callbacks into one set of events. A request with nothing to show
// fails at the end of the frame. A cross-promotion ad that reports neither shown nor
// failed within a few seconds counts as failed, so the game's "Loading ad" never stays.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/ads/AdSupport.h"
#include "sdk/ads/CrossPromoAdSlot.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::CrossPromo {
class IAd;
}

namespace Mireo::VidavIzudid {

class InterstitialMechanism : public Platform::Component, public IInterstitialMechanism {
 public:
  static constexpr const char* kObjectName = "InterstitialMechanism";
  static constexpr const char* kIntervalKey = "LumoInterstitialInterval";

  InterstitialMechanism();

  // Reads the interval now and after every successful remote fetch.
  void Initialize();
  void GetConfiguration();

  void SetAdsProvider(IAdsProvider* provider) override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;
  void StartCachingInterstitial();
  bool IsOnScreen() const override;

  int32_t normalAdsCounter() const { return m_cp.normalAdsCounter(); }
  int32_t cpInterstitialInterval() const { return m_cp.interval(); }
  bool holdsCpInterstitial() const { return m_cp.holds(); }
  bool cpInterstitialOnScreen() const { return m_cp.onScreen(); }
  const std::string& lastPlacement() const { return m_lastPlacement; }
  IAdsProvider* adsProvider() const { return m_adsProvider.get(); }

 private:
  void OnInterstitialDisplay(const std::string& placement);
  void OnCpShown();
  void OnCpFailed(const char* why);
  void OnInterstitialClose();
  Platform::Routine WaitBeforeFail();

  CrossPromoAdSlot<Vantor::CrossPromo::IAd> m_cp;
  std::string m_lastPlacement;
  bool m_showBannerAgain = false;
  ProviderRef m_adsProvider;
  Platform::ScopedSubscription m_fetchSucceeded;
};

}  // namespace Mireo::VidavIzudid
