/*
 * Shows the balances over the menus and the money collected in the running level. The canvas's
 * counters start hidden, take the current balance each time their visibility is set, and follow
 * the balance events in between. The in-level counter uses the level's event only as a signal and
 * reads the amount from the level itself.
 */
#include "ui/main/MoneyTopCanvas.h"

#include <algorithm>
#include "app/core/ApplicationManager.h"

#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

bool MoneyTopCanvas::HardActive() const { return m_hardCounter && m_hardCounter->sceneObject().activeInHierarchy(); }

void MoneyTopCanvas::OnCreate() {
  if (m_softCounter) m_softCounter->SetVisible(false, true);
  if (m_hardCounter) m_hardCounter->SetVisible(false, true);
}

void MoneyTopCanvas::OnStart() {
  m_soft = Listen(ApplicationManager::onSoftChange, [this](uint64_t balance) { UpdateSoftDisplay(balance); });
  // Decided once, at start: the second currency's events are followed only if its counter is
  // active by then. SetVisible checks again on each call.
  if (HardActive())
    m_hard = Listen(ApplicationManager::onHardChange, [this](uint64_t balance) { UpdateHardDisplay(balance); });
}

void MoneyTopCanvas::OnDestroy() {
  m_soft.Reset();
  m_hard.Reset();
}

void MoneyTopCanvas::SetVisible(bool visible) {
  m_visible = visible;
  GameDatas& d = ApplicationManager::datas();
  if (CurrencyCounter* c = m_softCounter.get()) {
    // The balance is put in before the counter is shown, so it does not appear with an older
    // amount.
    c->SetCurrencyInstant(double(d.softCurrency()), "0");
    c->SetVisible(visible, false);
  }
  if (CurrencyCounter* c = m_hardCounter.get(); c && HardActive()) {
    c->SetCurrencyInstant(double(d.hardCurrency()), "0");
    c->SetVisible(visible, false);
  }
}

void MoneyTopCanvas::UpdateSoftDisplay(uint64_t balance) {
  if (CurrencyCounter* c = m_softCounter.get()) c->UpdateDisplay(double(balance), -1, "0");
}
void MoneyTopCanvas::UpdateHardDisplay(uint64_t balance) {
  if (CurrencyCounter* c = m_hardCounter.get()) c->UpdateDisplay(double(balance), -1, "0");
}
void MoneyTopCanvas::ShakeSoftDisplay() {
  if (CurrencyCounter* c = m_softCounter.get()) c->ShakeFx();
}
void MoneyTopCanvas::ShakeHardDisplay() {
  if (CurrencyCounter* c = m_hardCounter.get()) c->ShakeFx();
}

void CurrencyCounterRivvo::OnStart() {
  // The resting scales must be read before the first punch, which the OnCurrencyUpdate(0) call
  // below already plays.
  if (m_text) m_textScale = m_text->transform().localScale();
  if (m_textShadow) m_shadowScale = m_textShadow->transform().localScale();
  m_update = Listen(Level::onCurrencyUpdate, [this](int) {
    GameManager* game = GameManager::Instance();
    Level* level = game ? game->level() : nullptr;
    // A negative amount is shown as 0; cast straight to uint64_t, -5 would become a huge number.
    // No running level also gives 0.
    OnCurrencyUpdate(level ? uint64_t(std::max(0, level->softCurrencyCollected)) : 0);
  });
  OnCurrencyUpdate(0);
}

void CurrencyCounterRivvo::OnDestroy() {
  m_textTween.Kill();
  m_shadowTween.Kill();
  m_update.Reset();
}

void CurrencyCounterRivvo::OnCurrencyUpdate(uint64_t collected) {
  std::string text = "$" + std::to_string(collected);
  auto punch = [&](Text* t, Vector3 scale, Tween& tween) {
    if (!t) return;
    t->SetText(text);
    // A change can arrive while the last punch still runs. Killing it and restoring the resting
    // scale keeps each punch starting from the same size: a scale of 1.5 gives a punch of 0.3
    // every time.
    tween.Kill();
    t->transform().SetLocalScale(scale);
    tween = Tweens::PunchScale(t->transform(), scale * 0.2f, 0.5f, 2, 0.2f);
  };
  punch(m_text.get(), m_textScale, m_textTween);
  punch(m_textShadow.get(), m_shadowScale, m_shadowTween);
}

}  // namespace Nubra
