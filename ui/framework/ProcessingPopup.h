#pragma once
// The cover shown while an advertisement loads: a message and a spinner. It is not one of
// the manager's popups and follows none of their rules.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace Nubra {

class ProcessingPopup : public Platform::Component {
 public:
  ProcessingPopup() : Component(Platform::Steps::Frame) {}
  Platform::Ref<Platform::Text> m_message;
  Platform::Ref<Platform::SceneObject> m_processIndicator;
  float m_spinSpeed = 300;  // degrees per second of the spinner

  std::string message() const { return m_message ? m_message->text() : std::string(); }
  void SetMessage(const std::string& text) {
    if (m_message) m_message->SetText(text);
  }
  void OnFrame() override;
};

}  // namespace Nubra
