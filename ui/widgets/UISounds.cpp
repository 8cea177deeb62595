/*
 * Routes each click sound through one static handle, which OnStart claims or leaves with the live
 * instance of the same scene.
 */
#include "ui/widgets/UISounds.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Nubra {

void UISounds::OnStart() {
  UISounds* live = s_singleton.get();
  if (live && live != this && !live->isDestroying() && live->sceneObject().scene() == sceneObject().scene()) {
    Platform::Destroy(&sceneObject());
    return;
  }
  s_singleton = this;
}

void UISounds::PlayClickSound() {
  UISounds* s = s_singleton.get();
  if (!s || s->isDestroying()) return;
  // With no source set, the click is silent.
  if (Platform::AudioSource* source = s->m_clicSound.get()) source->Play();
}

}  // namespace Nubra
