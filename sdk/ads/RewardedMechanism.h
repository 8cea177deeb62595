#pragma once
// Serves rewarded videos from the mediation adapter or, every N-th request and as a
// fallback, from cross-promotion (the remote interval "LumoRewardedInterval"), and turns
// both sources' callbacks into one set of events. With an adapter, readiness is the
// adapter's alone. A cross-promotion ad pays one frame after it hides, and a new one is
// asked for at once; one that reports neither shown nor failed within a few seconds
// counts as failed.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "sdk/ads/AdSupport.h"
#include "sdk/ads/CrossPromoAdSlot.h"
#include "sdk/facade/SdkParts.h"

namespace Vantor::CrossPromo {
class Rewarded;
}

namespace Mireo::VidavIzudid {

class RewardedMechanism : public Platform::Component, public IRewardedMechanism {
 public:
  static constexpr const char* kObjectName = "RewardedMechanism";
  static constexpr const char* kIntervalKey = "LumoRewardedInterval";

  RewardedMechanism();

  void Initialize();
  void GetConfiguration();

  void SetAdsProvider(IAdsProvider* provider) override;
  bool IsRewardedReady(const std::string& placement) override;
  bool WillShowRewarded(const std::string& placement) override;
  bool IsRewardedShowed();
  bool IsOnScreen() const override;
  void ShowRewarded(const std::string& placement) override;

  int32_t normalAdsCounter() const { return m_cp.normalAdsCounter(); }
  int32_t cpRewardedInterval() const { return m_cp.interval(); }
  bool holdsCpRewarded() const { return m_cp.holds(); }
  bool cpRewardedOnScreen() const { return m_cp.onScreen(); }
  const std::string& lastPlacement() const { return m_lastPlacement; }

 protected:
  // Each only raises its event.
  virtual void OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Invoke(); }
  virtual void OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Invoke(placement); }
  virtual void OnVideoSuccessEvent() { VideoSuccessEvent.Invoke(); }
  virtual void OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Invoke(placement); }
  virtual void OnVideoCanceledEvent() { VideoCanceledEvent.Invoke(); }
  virtual void OnVideoClickEvent() { VideoClickEvent.Invoke(); }

 private:
  void OnCpRewardedShown();
  void OnCpRewardedHidden(const Vantor::CrossPromo::Rewarded* ad);
  void OnCpRewardedFailed(const char* why);
  Platform::Routine WaitBeforeFail();

  CrossPromoAdSlot<Vantor::CrossPromo::Rewarded> m_cp;
  std::string m_lastPlacement;
  ProviderRef m_adsProvider;
  Platform::ScopedSubscription m_fetchSucceeded;
};

}  // namespace Mireo::VidavIzudid
