/*
 * Counts the level's earnings up on screen as a chain of tweens. The end of the block's slide
 * starts Play, which logs the level's figures and runs SetValues for kills; each row's completion
 * starts the next, and the total comes last. The steps share one tween handle, m_tweener, so
 * whichever step is running is the one that a reset or a new Play kills.
 */
#include "ui/panels/WinSummary.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/host/EventsFile.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/GameSounds.h"
#include "ui/framework/MoveAndFadeRectTransform.h"

namespace Nubra {

using namespace Platform;

// The length grows with the money up to a cap: 40 gives 0.6 s, 100 or more gives 1.5 s, and 0
// gives no length at all.
float WinSummary::CountDuration(int moneyCollected) { return std::min(1.5f, float(moneyCollected) / 100.0f * 1.5f); }

void WinSummary::OnStart() {
  Ref<WinSummary> self = this;
  if (MoveAndFadeRectTransform* b = m_block.get())
    b->onMoveTweenFinishAction = [self] {
      // The visibility check keeps a move that ends with the block hidden from starting a count.
      if (self && self->m_block && self->m_block->IsVisible()) self->Play();
    };
}

void WinSummary::ResetValues() {
  m_tweener.Kill();
  m_done = false;
  for (Ref<Text>* t : {&m_killsText, &m_carText, &m_grabText})
    if (Text* text = t->get()) text->SetText("0");
  for (Ref<Text>* t : {&m_killsMoneyText, &m_carMoneyText, &m_grabMoneyText, &m_totalText})
    if (Text* text = t->get()) text->SetText("$0");
}

// The count runs as a share of the row so money paid with no count behind it (a rescue
// pays as a car) still shows, and the last step writes the exact figures whatever the easing
// left: the rows must add up to the total below them.
void WinSummary::SetValues(Text* counter, Text* money, int max, int moneyCollected, std::function<void()> onDone) {
  // Either text may be null: the tween still runs and onDone still follows, so a missing label
  // does not break the chain.
  Ref<Text> c = counter, m = money;
  // Both figures are cut to whole numbers: with max 3 and 50 money, a share of 0.5 shows "1" and
  // "$25".
  auto show = [c, m, max, moneyCollected](float share) {
    if (c) c->SetText(std::to_string(int(float(std::max(0, max)) * share)));
    if (m) m->SetText("$" + std::to_string(int(float(moneyCollected) * share)));
  };
  m_tweener = Tweens::Value<float>(0.0f, 1.0f, CountDuration(moneyCollected),
                                   [show](float share) {
                                     GameSounds::PlayCountTick();
                                     show(share);
                                   })
                  .SetLink(*this)
                  .OnComplete([show, onDone = std::move(onDone)] {
                    show(1.0f);
                    // The next step stores its own tween in m_tweener, replacing the one that is
                    // completing here.
                    if (onDone) onDone();
                  });
}

void WinSummary::Play() {
  m_tweener.Kill();
  GameManager* g = GameManager::Instance();
  Level* l = g ? g->level() : nullptr;
  if (!l) return;
  Ref<WinSummary> self = this;
  Ref<Level> level = l;
  // The steps are built last to first because each captures its successor by value. Each checks
  // that the component and the level still exist, and reads the level's figures only when its turn
  // comes.
  auto total = [self, level] {
    if (!self || !level) return;
    int sum = level->softCurrencyCollected;
    Ref<Text> t = self->m_totalText;
    self->m_tweener = Tweens::Value<float>(0.0f, float(sum), 1.5f,
                                           [t](float v) {
                                             GameSounds::PlayCountTick();
                                             if (t) t->SetText("$" + std::to_string(int(v)));
                                           })
                          .SetLink(*self)
                          .OnComplete([self, t, sum] {
                            // Writes the integer itself, as a float cannot hold every whole number
                            // above 16,777,216.
                            if (t) t->SetText("$" + std::to_string(sum));
                            if (self) self->m_done = true;
                          });
  };
  auto grabs = [self, level, total] {
    if (!self || !level) return;
    self->SetValues(self->m_grabText.get(), self->m_grabMoneyText.get(), level->grabs, level->softCurrencyCollectedGrab,
                    total);
  };
  auto cars = [self, level, grabs] {
    if (!self || !level) return;
    self->SetValues(self->m_carText.get(), self->m_carMoneyText.get(), level->carDestroyed,
                    level->softCurrencyCollectedCar, grabs);
  };
  // Written before the first count starts, so the record does not depend on the animation reaching
  // its end.
  EventsFile::Write("win_summary", {{"kills", l->peopleKilled},
                                    {"killsMoney", l->softCurrencyCollectedKill},
                                    {"cars", l->carDestroyed},
                                    {"carsMoney", l->softCurrencyCollectedCar},
                                    {"grabs", l->grabs},
                                    {"grabsMoney", l->softCurrencyCollectedGrab},
                                    {"total", l->softCurrencyCollected}});
  SetValues(m_killsText.get(), m_killsMoneyText.get(), l->peopleKilled, l->softCurrencyCollectedKill, cars);
}

}  // namespace Nubra
