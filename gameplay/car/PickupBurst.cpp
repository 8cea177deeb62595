/*
 * Must run before the pickup is destroyed, since moving the effect's object out of the pickup's
 * hierarchy is what saves it; looping is switched off so that the burst can end and remove itself.
 */
#include "gameplay/car/PickupBurst.h"

#include <vector>

#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

bool PlayPickupBurst(SceneObject& pickup) {
  std::vector<ParticleSystem*> effects;
  pickup.GetComponentsInChildren(effects, true);
  for (ParticleSystem* burst : effects) {
    if (burst->isPlaying()) continue;
    SceneObject& holder = burst->sceneObject();
    holder.transform().SetParent(pickup.transform().parent(), true);
    holder.SetActive(true);
    burst->SetEnabled(true);
    burst->m_looping = false;
    burst->m_destroyWhenDone = true;
    burst->Play();
    return true;
  }
  return false;
}

}  // namespace Nubra
