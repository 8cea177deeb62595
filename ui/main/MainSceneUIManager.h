#pragma once
// The main scene's UI manager: the back key on the root panel asks whether to leave.
#include "ui/framework/AUIManager.h"

namespace Nubra {

class MainSceneManager;

class MainSceneUIManager : public AUIManager {
 public:
  // The scene manager when it is the main scene's, else null.
  MainSceneManager* mainSceneManager() const;
  void OnLeaveRootPanel() override;
};

}  // namespace Nubra
