#pragma once
// The balances at the top of the menus: the money counter and the second currency's
// (which counts only while its object is active). They follow the balance events.
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "ui/framework/AUITopCanvas.h"
#include "ui/framework/MoveAndFadeRectTransform.h"
#include "ui/widgets/CurrencyCounter.h"

namespace Nubra {

class MoneyTopCanvas : public AUITopCanvas {
 public:
  Platform::Ref<CurrencyCounter> m_softCounter;
  Platform::Ref<CurrencyCounter> m_hardCounter;

  void SetVisible(bool visible) override;
  void UpdateSoftDisplay(uint64_t balance);
  void UpdateHardDisplay(uint64_t balance);
  void ShakeSoftDisplay();
  void ShakeHardDisplay();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  bool HardActive() const;
  Platform::ScopedSubscription m_soft, m_hard;
};

// The options buttons at the top of the menus, moved to their shown or hidden place.
class OptionsTopCanvas : public AUITopCanvas {
 public:
  Platform::Ref<MoveAndFadeRectTransform> m_posLerp;
  void SetVisible(bool visible) override {
    m_visible = visible;
    if (MoveAndFadeRectTransform* p = m_posLerp.get()) p->SetVisible(visible, false);
  }
};

// The in-level money: "$" and the amount the running level collected, punched at each
// change of it.
class CurrencyCounterRivvo : public Platform::Component {
 public:
  Platform::Ref<Platform::Text> m_text;
  Platform::Ref<Platform::Text> m_textShadow;

  void OnStart() override;
  void OnDestroy() override;
  // Shows a new amount collected in the level.
  void OnCurrencyUpdate(uint64_t collected);

 private:
  Platform::Vector3 m_textScale{1, 1, 1}, m_shadowScale{1, 1, 1};
  Platform::Tween m_textTween, m_shadowTween;
  Platform::ScopedSubscription m_update;
};

}  // namespace Nubra
