#pragma once
// Serves interstitials from the mediation adapter or, every N-th request and as a
// fallback, from cross-promotion (the remote interval "LumoInterstitialInterval"), and
// turns both sources' callbacks into one set of events. A request with nothing to show
// fails at the end of the frame. A cross-promotion ad that reports neither shown nor
// failed within a few seconds counts as failed, so the game's "Loading ad" never stays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/ads/AdSupport.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::CrossPromo {
class IAd;
}

namespace Mireo::VidavIzudid {

class InterstitialMechanism : public Platform::Component, public IInterstitialMechanism {
 public:
  static constexpr const char* kObjectName = "InterstitialMechanism";
  static constexpr const char* kIntervalKey = "LumoInterstitialInterval";

  // Reads the interval now and after every successful remote fetch.
  void Initialize();
  void GetConfiguration();

  void SetAdsProvider(IAdsProvider* provider) override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;
  void StartCachingInterstitial();
  bool IsOnScreen() const override;

  int32_t normalAdsCounter() const { return m_normalAdsCounter; }
  int32_t cpInterstitialInterval() const { return m_cpInterstitialInterval; }
  bool holdsCpInterstitial() const { return m_cpInterstitial != nullptr; }
  bool cpInterstitialOnScreen() const { return m_cpState != CpState::Held; }
  const std::string& lastPlacement() const { return m_lastPlacement; }
  IAdsProvider* adsProvider() const { return m_adsProvider.get(); }

 private:
  enum class CpState { Held, Showing, Ending };

  // True when a cross-promotion interstitial is held afterwards.
  bool LoadCpInterstitial();
  bool TakeCpInterstitial();
  void DestroyCpInterstitial();
  void ShowCp();
  void OnInterstitialDisplay(const std::string& placement);
  void OnCpShown();
  void OnInterstitialClose();
  Platform::Routine WaitBeforeFail();
  Platform::Routine CpClose();
  Platform::Routine CpFail(const char* why);
  Platform::Routine CpAnswerWatch(uint64_t show);

  int32_t m_normalAdsCounter = 0;
  int32_t m_cpInterstitialInterval = -1;
  std::shared_ptr<Vantor::CrossPromo::IAd> m_cpInterstitial;
  std::vector<Platform::ScopedSubscription> m_cpListeners;  // after the ad: they go first
  CpState m_cpState = CpState::Held;
  bool m_cpAwaitingAnswer = false;
  uint64_t m_cpShows = 0;
  std::string m_lastPlacement;
  bool m_showBannerAgain = false;
  ProviderRef m_adsProvider;
  Platform::ScopedSubscription m_fetchSucceeded;
};

}  // namespace Mireo::VidavIzudid
