#pragma once
// The in-level panel: level number, home and camera buttons, the idle hint that shows how
// to steer, and, when the level ends, the lose popup (or the win panel for a won level).
// The gauges of play (kills, stars, fever, money, keys) are the HUD's, mounted under
// m_hudMount.
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/framework/AUIPanel.h"

namespace Nubra {

class PushButton;
class SlideArea;
class LevelGaugeProgression;

class GamePanel : public AUIPanel {
 public:
  GamePanel() : AUIPanel() {}

  // Designer-set.
  Platform::Ref<MoveAndFadeRectTransform> m_tutorialFade;
  Platform::Ref<SlideArea> m_slideArea;
  bool m_showTutorialOnShowPanel = true;
  float m_showTutorialDelay = 1.5f;
  float m_timeWithoutInputToTutorial = 4.0f;  // -1: no idle hints
  Platform::Ref<Platform::Text> m_levelText;
  Platform::Ref<LevelGaugeProgression> m_levelGaugeProgression;
  Platform::Ref<Platform::SceneObject> m_hudMount;  // where the HUD's gauges live
  Platform::Ref<PushButton> m_homeBtn;
  Platform::Ref<PushButton> m_changeCamButton;

  void OnLevelEnd(bool win);
  void OnLevelProgressionUpdate(float value);
  void OnClickHomeBtn();
  void OnFadeInComplete();
  void OnInputDoneResetTutorialTimer();
  // The lose popup's revive: the level goes on.
  void Revive();
  bool OnBackAction() override;
  bool hintVisible() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  Platform::Routine HidePanelCR(float delay, bool instant) override;
  void OnShowFinished() override {}

 private:
  Platform::Routine HintSequence();
  void StopHint();

  float m_tutorialTimer = 0;
  Platform::RoutineHandle m_showTutorialCoroutine;
  Platform::ScopedSubscription m_levelEnd, m_pointerDown;
  Platform::ClickSubscription m_homeClick, m_camClick;
};

}  // namespace Nubra
