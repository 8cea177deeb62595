#include "app/core/ASceneManager.h"

#include "app/core/ApplicationManager.h"
#include "platform/runtime/World.h"

namespace Nubra {

const char* ASceneManager::SceneName(Scene scene) { return scene == Scene::InitScene ? "InitScene" : "MainScene"; }

void ASceneManager::OnCreate() {
  if (!ApplicationManager::isInitialized()) {
    // Replacing the scene from inside its own creation would pull the objects from under
    // the running callbacks: the boot scene takes its place on the next frame.
    m_redirectedToBoot = true;
    world().LoadSceneAsync(SceneName(Scene::InitScene));
    return;
  }
  ApplicationManager::SetCurrentSceneManager(this);
  BindUIManager();
}

}  // namespace Nubra
