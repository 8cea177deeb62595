#pragma once
// A person to rescue placed in the scene: the player's car drives into it, the person flies
// into the car and the rescue pays once.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

class PeopleToSave : public Platform::Component {
 public:
  PeopleToSave() : Component(Platform::Steps::Frame) {}

  // Designer-set.
  float m_moneyGiven = 10.0f;
  Platform::Ref<Platform::SceneObject> m_peopleToSave;
  Platform::Ref<Platform::SceneObject> m_indication;
  Platform::Ref<Platform::SceneObject> m_dialogueBubble;
  Platform::TemplateRef m_heartParticles;

  bool saved() const { return m_saved; }

  void OnFrame() override;
  void OnTriggerEnter(Platform::Collider& other) override;

 private:
  bool m_saved = false;
};

}  // namespace Nubra
