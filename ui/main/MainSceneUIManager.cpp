/*
 * Asks for confirmation when the root panel is left, and passes an accepted answer to the main
 * scene manager, or straight to ApplicationManager if there is none.
 */
#include "ui/main/MainSceneUIManager.h"

#include "app/core/ApplicationManager.h"
#include "ui/main/LeaveGamePopup.h"
#include "ui/main/MainSceneManager.h"

namespace Nubra {

MainSceneManager* MainSceneUIManager::mainSceneManager() const { return dynamic_cast<MainSceneManager*>(sceneManager); }

void MainSceneUIManager::OnLeaveRootPanel() {
  if (HasPopup(typeid(LeaveGamePopup))) OpenPopup<LeaveGamePopup>(0, false);
}

void LeaveGamePopup::OnAcceptButtonPressed() {
  AConfirmPopup::OnAcceptButtonPressed();
  auto* ui = dynamic_cast<MainSceneUIManager*>(UIManager);
  if (MainSceneManager* scene = ui ? ui->mainSceneManager() : nullptr)
    scene->OnQuit();
  else
    ApplicationManager::Quit();
}

void LeaveGamePopup::OnDeclineButtonPressed() {
  AConfirmPopup::OnDeclineButtonPressed();
  // The base handler runs first and may already have started hiding the popup; the check avoids
  // closing it twice.
  if (!isHiding() && sceneObject().activeSelf()) Close(0, false);
}

}  // namespace Nubra
