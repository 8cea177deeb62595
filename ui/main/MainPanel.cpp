#include <nlohmann/json.hpp>

#include "ui/main/MainPanel.h"

#include "gameplay/flow/GameManager.h"
#include "platform/host/EventsFile.h"
#include "ui/framework/AUIManager.h"
#include "ui/main/MoneyTopCanvas.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

void MainPanel::OnCreate() {
  AUIPanel::OnCreate();
  if (PushButton* b = m_startButton.get()) m_startClick = Platform::ClickSubscription(*b, [this] { StartGame(); });
}

Platform::Routine MainPanel::ShowPanelCR(float delay, bool instant) {
  // The menu shows the balances with it.
  if (UIManager && UIManager->HasTopCanvas(typeid(MoneyTopCanvas))) UIManager->ShowTopCanvas<MoneyTopCanvas>();
  co_await AUIPanel::ShowPanelCR(delay, instant);
}

void MainPanel::StartGame() {
  if (!CanClick()) return;
  GameManager* game = GameManager::Instance();
  if (game && (game->gameState() != GameState::InMenu || game->inLoading())) return;
  Platform::EventsFile::Write("ui_start_game");
  // Play shows the level's own gauges: the menu's overlays leave with the panel.
  if (UIManager)
    for (auto& top : UIManager->m_topCanvases)
      if (top) top->SetVisible(false);
  Close(0, false);
  if (game) game->StartGame();
}

}  // namespace Nubra
