#pragma once
// The main menu panel: the start control launches the level. The back key stays here
// (the manager then asks whether to leave the game).
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Button.h"
#include "ui/framework/AUIPanel.h"

namespace Nubra {

class PushButton;

class MainPanel : public AUIPanel {
 public:
  Platform::Ref<PushButton> m_startButton;

  void OnCreate() override;
  void OnDestroy() override { m_startClick.Reset(); }
  bool OnBackAction() override { return false; }
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  // Starts the level from the menu (the start control's click).
  void StartGame();

 private:
  Platform::ClickSubscription m_startClick;
};

}  // namespace Nubra
