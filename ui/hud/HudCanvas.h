#pragma once
// The play screen's gauges over the city: kill counter, wanted stars, fever gauge, the
// level's money with the bills flying into it, the key slots and the versus gauge
// against a generated opponent. It lives in the game panel's HUD mount (or a canvas of
// its own), shows while a level is played and fades when play stops; it never takes a
// press (the whole screen steers the car).
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace Platform

namespace Nubra {

enum class GameState;
class CircularFeverGauge;
class CurrencyCounter;
class HUDKey;
class KillCounter;
class MoneyBill;
class StarsCounter;
class VsPlayerGauge;

class HudCanvas : public Platform::Component {
 public:
  HudCanvas() : Component(Platform::Steps::Frame) {}

  // Designer-set.
  Platform::Ref<Platform::Canvas> m_canvas;
  Platform::Ref<Platform::CanvasGroup> m_group;
  Platform::Ref<KillCounter> m_killCounter;
  Platform::Ref<StarsCounter> m_stars;
  Platform::Ref<CircularFeverGauge> m_feverGauge;
  Platform::Ref<CurrencyCounter> m_moneyCounter;
  Platform::Ref<Platform::RectTransform> m_moneyIcon;  // where the bills fly
  Platform::Ref<Platform::RectTransform> m_billLayer;  // full-screen parent of the bills
  std::vector<Platform::Ref<HUDKey>> m_hudKeys;
  Platform::Ref<VsPlayerGauge> m_vsGauge;
  int m_billPoolSize = 12;
  // The opponent's kills: one every so many seconds, drawn in this range at each kill.
  Platform::Vector2 m_opponentKillInterval{1.4f, 3.2f};

  bool shown() const { return m_shown; }
  uint64_t moneyShown() const { return m_money; }
  int opponentScore() const { return m_opponentScore; }
  int billsFlying() const;
  // The screen point a world position projects to with the game's camera (pixels).
  static bool ProjectToScreen(Platform::Vector3 world, Platform::Vector2& screen);

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Also reached through the game's events; public for the game panel and tests.
  void OnLevelStart();
  void OnMoneyEarned(int amount, Platform::Vector3 position);
  void OnCurrencyUpdate(int increment);
  void OnKeyCollected();
  void SetShown(bool shown, bool instant);

 private:
  void OnStateEnter(GameState state);
  void OnKill();
  MoneyBill* TakeBill();
  void ShowKeys(int count, bool instant);
  // Shown again mid-level (its panel opened after the level started): the level's money,
  // the keys held and found, and an opponent for this level.
  void Sync();

  bool m_shown = true;
  uint64_t m_money = 0;
  int m_opponentScore = 0;
  const void* m_levelShown = nullptr;  // the level the versus gauge and counters were set up for
  float m_opponentTimer = 0;
  std::vector<Platform::Ref<MoneyBill>> m_pool;
  Platform::Tween m_fade, m_keyDelay;
  Platform::ScopedSubscription m_state, m_start, m_earned, m_currency, m_key, m_kill, m_loaded;
};

}  // namespace Nubra
