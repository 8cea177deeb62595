/*
 * Keeps the money counter, key slots, flying bills and versus gauge in step with the current level
 * by listening to game and level events. OnLevelStart rebuilds the display from the level's
 * totals, Sync catches up when this screen appears after the level began, and the other handlers
 * apply single changes in between. The opponent is simulated here: OnFrame gives it a point at
 * random intervals during play. Bills come from a pool filled in OnStart, where an active object
 * means a bill in flight.
 */
#include "ui/hud/HudCanvas.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "app/core/GameAssets.h"
#include "app/core/GameDatas.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/pickups/Collectible.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasGroupFade.h"
#include "platform/ui/RectTransform.h"
#include "ui/audio/GameSounds.h"
#include "ui/hud/CircularFeverGauge.h"
#include "ui/hud/HUDKey.h"
#include "ui/hud/KillCounter.h"
#include "ui/hud/MoneyBill.h"
#include "ui/hud/StarsCounter.h"
#include "ui/hud/VsDisplays.h"
#include "ui/widgets/CurrencyCounter.h"

namespace Nubra {

using namespace Platform;

namespace {
Level* CurrentLevel() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->level() : nullptr;
}
}  // namespace

// Leaves the output untouched when it returns false, so the caller must check the result before
// using the position.
bool HudCanvas::ProjectToScreen(Vector3 world, Vector2& screen) {
  GameManager* gm = GameManager::Instance();
  Camera* cam = gm ? gm->CurrentCam.get() : nullptr;
  if (!cam) return false;
  Vector3 p = cam->WorldToScreenPoint(world);
  if (p.z <= 0) return false;  // behind the camera
  screen = {p.x, p.y};
  return true;
}

void HudCanvas::OnStart() {
  m_state = Listen(GameManager::OnStateEnter, [this](GameState s) { OnStateEnter(s); });
  m_start = Listen(GameManager::onLevelStart, [this] { OnLevelStart(); });
  m_earned = Listen(Level::onMoneyEarned, [this](int amount, Vector3 at) { OnMoneyEarned(amount, at); });
  m_currency = Listen(Level::onCurrencyUpdate, [this](int inc) { OnCurrencyUpdate(inc); });
  m_key = Listen(CollectibleKey::onKeyCollected(), [this] { OnKeyCollected(); });
  m_kill = Listen(Level::onPeopleDie, [this] { OnKill(); });
  // Kills are read after the level counted them: behind each new level's own listener.
  m_loaded = Listen(GameManager::onLevelLoaded, [this] { m_kill = Listen(Level::onPeopleDie, [this] { OnKill(); }); });
  // The bills are made once and reused.
  const TemplateRef& bill = ApplicationManager::assets().moneyBill;
  RectTransform* layer = m_billLayer.get();
  if (!bill.empty() && layer) {
    for (int i = 0; i < m_billPoolSize; ++i) {
      SceneObject* o = GameServices::Get().InstantiateLocal(bill, &layer->transform());
      MoneyBill* b = o ? o->GetComponent<MoneyBill>() : nullptr;
      if (!b) continue;
      b->onFinished = [](MoneyBill& done) {
        // Deactivating the object is what returns the bill to the pool, as TakeBill looks for
        // inactive ones.
        done.sceneObject().SetActive(false);
        GameSounds::PlayCue(SoundCue::Bill);
      };
      o->SetActive(false);
      m_pool.push_back(b);
    }
  }
  GameManager* gm = GameManager::Instance();
  SetShown(gm && gm->gameState() == GameState::InGame, true);
  // Made after its level started (the game panel opens as play starts): catch up.
  if (gm && gm->level() && gm->level()->wasStarted) Sync();
}

void HudCanvas::OnEnable() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->level() && gm->level()->wasStarted) Sync();
}

void HudCanvas::Sync() {
  GameManager* gm = GameManager::Instance();
  Level* l = gm ? gm->level() : nullptr;
  if (!l) return;
  // A level not yet shown gets the full reset. For the same level only money and keys are
  // refreshed, so the opponent's score and the fever gauge survive a disable and enable.
  if (m_levelShown != l) {
    OnLevelStart();
    return;
  }
  // Negative amounts are raised to zero before the cast, which would otherwise turn them into huge
  // unsigned numbers.
  m_money = uint64_t(std::max(0, l->softCurrencyCollected));
  if (CurrencyCounter* c = m_moneyCounter.get()) c->SetCurrencyInstant(double(m_money), "0");
  ShowKeys(ApplicationManager::datas().keyCount() + l->keyCollected, true);
}

void HudCanvas::OnDestroy() {
  // The listeners capture this, so they are dropped here together with the tweens.
  m_state.Reset();
  m_start.Reset();
  m_earned.Reset();
  m_currency.Reset();
  m_key.Reset();
  m_kill.Reset();
  m_loaded.Reset();
  m_fade.Kill();
  m_keyDelay.Kill();
}

void HudCanvas::OnStateEnter(GameState state) {
  // Entering play fades the display in and the end of the game fades it out; other states hide it
  // at once.
  if (state == GameState::InGame)
    SetShown(true, false);
  else
    SetShown(false, state != GameState::EndGame);
}

void HudCanvas::SetShown(bool shown, bool instant) {
  m_shown = shown;
  m_fade.Kill();
  CanvasGroup* group = m_group.get();
  Canvas* canvas = m_canvas.get();
  // The canvas is enabled before a fade in, or the fade would run unseen. On a fade out it stays
  // enabled until the tween completes.
  if (shown && canvas) canvas->SetEnabled(true);
  if (!group) {
    if (canvas) canvas->SetEnabled(shown);
    return;
  }
  // Set in both directions: the display takes no touches even while it is shown.
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
  if (instant) {
    group->SetAlpha(shown ? 1.0f : 0.0f);
    if (canvas) canvas->SetEnabled(shown);
    return;
  }
  Ref<Canvas> ref = canvas;
  m_fade = FadeAlpha(*group, shown ? 1.0f : 0.0f, shown ? 0.3f : 0.4f).OnComplete([ref, shown] {
    if (ref && !shown) ref->SetEnabled(false);
  });
}

void HudCanvas::OnLevelStart() {
  Level* level = CurrentLevel();
  m_levelShown = level;
  m_money = level ? uint64_t(std::max(0, level->softCurrencyCollected)) : 0;
  if (CurrencyCounter* c = m_moneyCounter.get()) c->SetCurrencyInstant(double(m_money), "0");
  // The gauge and the key slots are cleared before ShowKeys sets the slots again; in the reverse
  // order the reset would hide keys already held.
  if (CircularFeverGauge* f = m_feverGauge.get()) f->ResetAll();
  for (auto& k : m_hudKeys)
    if (k) k->ResetAll();
  ShowKeys(ApplicationManager::datas().keyCount() + (level ? level->keyCollected : 0), true);
  m_opponentScore = 0;
  m_opponentTimer = Random::Range(m_opponentKillInterval.x, m_opponentKillInterval.y);
  if (VsPlayerGauge* vs = m_vsGauge.get()) {
    const std::string& name = ApplicationManager::datas().playerName();
    vs->Init(name.empty() ? "YOU" : name);
    // Kills may already be counted when Sync arrives late. The total equals the player's kills
    // because the opponent's score was just set to zero.
    if (level && level->peopleKilled > 0)
      vs->UpdateValues(0, level->peopleKilled, level->peopleKilled, level->peopleKilled);
  }
  // Bills still flying are recalled directly, without onFinished, so no bill sound plays for them.
  for (auto& b : m_pool)
    if (b) b->sceneObject().SetActive(false);
}

void HudCanvas::ShowKeys(int count, bool instant) {
  // Slot i needs i + 1 keys: a count of 2 shows slots 0 and 1 and hides the rest.
  for (int i = 0; i < int(m_hudKeys.size()); ++i)
    if (HUDKey* k = m_hudKeys[size_t(i)].get()) k->SetVisible(count >= i + 1, instant);
}

// Returns null only when the pool holds no live bill.
MoneyBill* HudCanvas::TakeBill() {
  for (auto& b : m_pool)
    if (b && !b->sceneObject().activeSelf()) return b.get();
  // All in flight: the one closest to its end starts again.
  MoneyBill* oldest = nullptr;
  for (auto& b : m_pool)
    if (b && (!oldest || b->duration() > oldest->duration())) oldest = b.get();
  return oldest;
}

int HudCanvas::billsFlying() const {
  return int(std::count_if(m_pool.begin(), m_pool.end(),
                           [](const Ref<MoneyBill>& b) { return b && b->sceneObject().activeSelf(); }));
}

void HudCanvas::OnMoneyEarned(int amount, Vector3 position) {
  // The bill is just decoration. The counter is changed by OnCurrencyUpdate, so skipping a bill
  // here loses no money.
  if (amount <= 0 || !m_shown) return;
  Vector2 screen;
  if (!ProjectToScreen(position, screen)) return;
  MoneyBill* bill = TakeBill();
  if (!bill) return;
  bill->sceneObject().SetActive(true);
  bill->Init(screen, m_moneyIcon.get());
}

void HudCanvas::OnCurrencyUpdate(int increment) {
  // The sum is made in signed 64-bit numbers so that a loss larger than the balance stops at zero:
  // 5 with an increment of -8 gives -3 and then 0, where unsigned arithmetic would wrap.
  m_money = uint64_t(std::max<int64_t>(0, int64_t(m_money) + increment));
  if (CurrencyCounter* c = m_moneyCounter.get()) c->UpdateDisplay(double(m_money), -1, "0");
}

// The level counts the key after this listener hears it: the slot is chosen a moment later.
void HudCanvas::OnKeyCollected() {
  m_keyDelay.Kill();
  m_keyDelay = Tweens::DelayedCall(0.15f, [this] {
                 Level* l = CurrentLevel();
                 // The newest key takes the last filled slot: one key from the game data and one
                 // from this level give index 1, the second slot. Keys beyond the number of slots
                 // are ignored.
                 int index = ApplicationManager::datas().keyCount() + (l ? l->keyCollected : 0) - 1;
                 if (index >= 0 && index < int(m_hudKeys.size()))
                   if (HUDKey* k = m_hudKeys[size_t(index)].get()) k->SetVisible(true, false);
               }).SetLink(*this);
}

void HudCanvas::OnKill() {
  Level* l = CurrentLevel();
  VsPlayerGauge* vs = m_vsGauge.get();
  if (!l || !vs) return;
  // The last value is the total of both sides: with 4 kills against 3 opponent points the call
  // passes 4, 4 and 7.
  vs->UpdateValues(0, l->peopleKilled, l->peopleKilled, l->peopleKilled + m_opponentScore);
}

void HudCanvas::OnFrame() {
  GameManager* gm = GameManager::Instance();
  // Outside play the countdown stands still and resumes from the same value.
  if (!gm || gm->gameState() != GameState::InGame) return;
  m_opponentTimer -= Time::deltaTime();
  if (m_opponentTimer > 0) return;
  // A new interval is drawn from scratch, without carrying over the time past zero, so a long
  // frame gives the opponent one point at most.
  m_opponentTimer = Random::Range(m_opponentKillInterval.x, m_opponentKillInterval.y);
  ++m_opponentScore;
  Level* l = CurrentLevel();
  const int mine = l ? l->peopleKilled : 0;
  if (VsPlayerGauge* vs = m_vsGauge.get()) vs->UpdateValues(1, m_opponentScore, mine, mine + m_opponentScore);
}

}  // namespace Nubra
