#pragma once
// The one cross-promotion full-screen ad a placement mechanism holds, and when it takes
// its turn with mediation (the remote interval: negative never, 0 only as a fallback, N
// every N-th show). It asks the service for a presenter, shows it once and destroys it a
// frame after it hid or failed; while one is on screen none is taken. A show that reports
// neither shown nor failed within a few seconds counts as failed. What the mechanism
// reports and pays stays in its hooks, which run only while the owner lives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/CrossPromoTypes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"

namespace Mireo::VidavIzudid {

// Ad is the presenter type the unit must hand out; any other counts as no fill.
template <class Ad>
class CrossPromoAdSlot {
 public:
  struct Hooks {
    std::function<void()> clicked;
    // The first report of shown for a show.
    std::function<void()> shown;
    // A frame after the ad hid: the slot is free again, and `ad` destroyed but readable.
    std::function<void(const Ad* ad)> hidden;
    // A frame after the show failed, was refused or went unanswered: the slot is free again.
    std::function<void(const char* why)> failed;
  };

  // The routines run on the owner; the warning is logged for an unanswered show.
  CrossPromoAdSlot(Platform::Component& owner, Vantor::CrossPromo::AdUnit unit, std::string unansweredWarning,
                   Hooks hooks);
  CrossPromoAdSlot(const CrossPromoAdSlot&) = delete;
  CrossPromoAdSlot& operator=(const CrossPromoAdSlot&) = delete;

  // With a positive interval an ad is asked for at once.
  void SetInterval(int32_t interval);
  int32_t interval() const { return m_interval; }
  int32_t normalAdsCounter() const { return m_normalAdsCounter; }
  // A mediation ad was shown: one nearer to cross-promotion's turn.
  void CountMediationShow() { m_normalAdsCounter += 1; }

  // True when an ad is held afterwards.
  bool Load();
  // The held ad, or a new one; never the one on screen.
  bool Take();
  // Take when it is cross-promotion's turn, or when mediation has nothing and the
  // interval allows cross-promotion as the fallback.
  bool TakeForTurn();
  bool TakeAsFallback();
  // Shows the taken ad; mediation's count starts again.
  void Show();

  bool holds() const { return m_ad != nullptr; }
  bool onScreen() const { return m_state != State::Held; }
  const Ad* ad() const { return m_ad.get(); }

 private:
  enum class State { Held, Showing, Ending };

  void Destroy();
  void OnShown();
  Platform::Routine Close();
  Platform::Routine Fail(const char* why);
  Platform::Routine AnswerWatch(uint64_t show);

  Platform::Component& m_owner;
  Vantor::CrossPromo::AdUnit m_unit;
  std::string m_unansweredWarning;
  Hooks m_hooks;
  int32_t m_interval = -1;
  int32_t m_normalAdsCounter = 0;
  std::shared_ptr<Ad> m_ad;
  std::vector<Platform::ScopedSubscription> m_listeners;  // after the ad: they go first
  State m_state = State::Held;
  bool m_awaitingAnswer = false;
  uint64_t m_shows = 0;
};

}  // namespace Mireo::VidavIzudid
