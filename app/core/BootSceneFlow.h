#pragma once
// Part of the boot scene: once the root's load sequence is done, it leads to the next
// scene (the main scene).
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace Nubra {

class BootSceneFlow : public Platform::Component {
 public:
  std::string m_nextScene = "MainScene";
  void OnStart() override { StartRoutine(Run()); }

 private:
  Platform::Routine Run();
};

}  // namespace Nubra
