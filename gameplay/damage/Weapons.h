#pragma once
// The base of a car model's weapons: a list of weapon objects that follows the weapon
// upgrade. A purchase (applied upgrade) grows them once, with animation.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class Weapons : public Platform::Component {
 public:
  explicit Weapons(Platform::Steps steps = Platform::Steps::None) : Component(steps) {}

  // Designer-set.
  std::vector<Platform::Ref<Platform::SceneObject>> m_weaponList;

  virtual void Animate() {}
  // Replays every level up to the current one, without animation.
  virtual void UpgradeWeapons() {}
  virtual void UpgradeWeapons(int /*value*/, bool /*animate*/) {}

  void OnCreate() override;

 private:
  Platform::ScopedSubscription m_upgradeSub;
};

}  // namespace Nubra
