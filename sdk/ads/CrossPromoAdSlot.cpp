/*
 * Carries one cross-promotion presenter from Held through Showing and Ending back to Held. A Take
 * call reuses or fetches the ad, Show presents it, and the ad's events or a timeout start Close or
 * Fail, which free the slot before they call a hook. Show uses the held ad unchecked, so it must
 * follow a Take that returned true.
 */
#include "sdk/ads/CrossPromoAdSlot.h"

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/IAd.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/runtime/Console.h"
#include "sdk/ads/AdSupport.h"

namespace Mireo::VidavIzudid {

template <class Ad>
CrossPromoAdSlot<Ad>::CrossPromoAdSlot(Platform::Component& owner, Vantor::CrossPromo::AdUnit unit,
                                       std::string unansweredWarning, Hooks hooks)
    : m_owner(owner), m_unit(unit), m_unansweredWarning(std::move(unansweredWarning)), m_hooks(std::move(hooks)) {}

template <class Ad>
void CrossPromoAdSlot<Ad>::SetInterval(int32_t interval) {
  m_interval = interval;
  if (m_interval > 0 && !m_ad) Load();
}

template <class Ad>
bool CrossPromoAdSlot<Ad>::Load() {
  if (m_interval < 0) return false;
  if (m_ad) return true;
  auto service = CrossPromo();
  if (!service) return false;
  m_ad = std::dynamic_pointer_cast<Ad>(service->GetAd(m_unit));
  if (!m_ad) return false;
  // The listeners die with the slot, which dies with its owner; the owner's life is asked
  // all the same, as for every handler that reaches a component.
  auto& ad = *m_ad;
  m_listeners.push_back(Platform::Listen(ad.Clicked, [this] {
    if (m_owner.IsAlive()) m_hooks.clicked();
  }));
  m_listeners.push_back(Platform::Listen(ad.Shown, [this] {
    if (m_owner.IsAlive()) OnShown();
  }));
  m_listeners.push_back(Platform::Listen(ad.Hidden, [this] {
    // Moving to Ending at once makes a second Hidden, a late ShowFailed or the answer watch find
    // this show already over.
    if (!m_owner.IsAlive() || m_state != State::Showing) return;
    m_state = State::Ending;
    m_owner.StartRoutine(Close());
  }));
  m_listeners.push_back(Platform::Listen(ad.ShowFailed, [this] {
    if (!m_owner.IsAlive() || m_state != State::Showing) return;
    m_state = State::Ending;
    m_owner.StartRoutine(Fail("cross-promotion display failed"));
  }));
  return true;
}

template <class Ad>
bool CrossPromoAdSlot<Ad>::Take() {
  if (m_state != State::Held) return false;
  return m_ad ? true : Load();
}

template <class Ad>
bool CrossPromoAdSlot<Ad>::TakeForTurn() {
  // With interval 3, counts 0 and 1 leave the show to mediation and 2 gives 2 + 1 >= 3. A turn
  // that found no ad stays due, as a count of 3 passes too.
  bool turn = m_interval >= 1 && m_normalAdsCounter + 1 >= m_interval;
  return turn && Take();
}

template <class Ad>
bool CrossPromoAdSlot<Ad>::TakeAsFallback() {
  return m_interval >= 0 && Take();
}

template <class Ad>
void CrossPromoAdSlot<Ad>::Destroy() {
  // Listeners go first, so nothing the ad reports while being destroyed reaches the slot.
  m_listeners.clear();
  if (auto ad = std::exchange(m_ad, nullptr)) ad->Destroy();
}

template <class Ad>
void CrossPromoAdSlot<Ad>::Show() {
  m_normalAdsCounter = 0;
  m_state = State::Showing;
  m_awaitingAnswer = true;
  uint64_t show = ++m_shows;
  Vantor::Task<Vantor::Unit> shown = m_ad->Show();
  if (shown.IsFaulted()) {
    m_state = State::Ending;
    m_owner.StartRoutine(Fail("cross-promotion show refused"));
    return;
  }
  m_owner.StartRoutine(AnswerWatch(show));
}

template <class Ad>
Platform::Routine CrossPromoAdSlot<Ad>::AnswerWatch(uint64_t show) {
  co_await Platform::Wait::RealSeconds(kCrossPromoShowAnswerSeconds);
  // A watch may outlive its show: if show 1 ends after 2 seconds and show 2 follows, watch 1 wakes
  // to find m_shows at 2 and leaves it alone.
  if (show != m_shows || m_state != State::Showing || !m_awaitingAnswer) co_return;
  Platform::Console::Warning(m_unansweredWarning);
  m_state = State::Ending;
  m_owner.StartRoutine(Fail("cross-promotion show not answered"));
}

template <class Ad>
void CrossPromoAdSlot<Ad>::OnShown() {
  if (m_state != State::Showing || !m_awaitingAnswer) return;
  m_awaitingAnswer = false;
  m_hooks.shown();
}

// The presenter goes before the hook, so a handler that asks for the next ad finds the
// slot free.
template <class Ad>
Platform::Routine CrossPromoAdSlot<Ad>::Close() {
  co_await Platform::Wait::EndOfFrame();
  std::shared_ptr<Ad> ad = m_ad;
  Destroy();
  m_state = State::Held;
  m_hooks.hidden(ad.get());
}

// The pointer is read after the wait, so pass a string literal or text that lasts as long.
template <class Ad>
Platform::Routine CrossPromoAdSlot<Ad>::Fail(const char* why) {
  co_await Platform::Wait::EndOfFrame();
  Destroy();
  m_state = State::Held;
  m_hooks.failed(why);
}

// The member bodies live in this file, so another presenter type needs its own line here to link.
template class CrossPromoAdSlot<Vantor::CrossPromo::IAd>;
template class CrossPromoAdSlot<Vantor::CrossPromo::Rewarded>;

}  // namespace Mireo::VidavIzudid
