#pragma once
// The win panel's per-source summary: kills, cars and pickups with the money each paid,
// counted up one after the other once the block has slid in, then the total.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace Nubra {

class MoveAndFadeRectTransform;

class WinSummary : public Platform::Component {
 public:
  // Designer-set.
  Platform::Ref<Platform::Text> m_killsText, m_killsMoneyText, m_carText, m_carMoneyText, m_grabText, m_grabMoneyText,
      m_totalText;
  Platform::Ref<MoveAndFadeRectTransform> m_block;  // the block whose slide-in starts the count

  // Seconds a count of `moneyCollected` takes: min(1.5, money / 100 x 1.5).
  static float CountDuration(int moneyCollected);
  void Play();
  void ResetValues();
  void SetValues(Platform::Text* counter, Platform::Text* money, int max, int moneyCollected,
                 std::function<void()> onDone);
  bool counting() const { return m_tweener.IsActive(); }
  bool done() const { return m_done; }

  void OnStart() override;
  void OnEnable() override { ResetValues(); }
  void OnDestroy() override { m_tweener.Kill(); }

 private:
  Platform::Tween m_tweener;
  bool m_done = false;
};

}  // namespace Nubra
