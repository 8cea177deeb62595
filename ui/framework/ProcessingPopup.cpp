#include "ui/framework/ProcessingPopup.h"

#include "platform/runtime/Time.h"

namespace Nubra {

void ProcessingPopup::OnFrame() {
  if (Platform::SceneObject* s = m_processIndicator.get()) {
    Platform::Transform& t = s->transform();
    Platform::Vector3 e = t.localEulerAngles();
    // Real time: the spinner turns while an advertisement pauses the game.
    t.SetLocalEulerAngles({e.x, e.y, e.z - m_spinSpeed * Platform::Time::unscaledDeltaTime()});
  }
}

}  // namespace Nubra
