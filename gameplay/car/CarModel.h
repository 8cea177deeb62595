#pragma once
// A car's look and physical parameters, instantiated under its controller.
#include <vector>

#include "gameplay/car/Wheel.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/runtime/Component.h"

namespace Nubra {

class CarModel : public Platform::Component {
 public:
  Platform::Ref<Platform::SceneObject> carBody;
  std::vector<Platform::Ref<Platform::SceneObject>> directiveWheels;
  std::vector<Platform::Ref<Wheel>> allWheels;
  std::vector<Platform::Ref<Platform::TrailRenderer>> wheelTrails;
  Platform::Ref<Platform::SceneObject> carShape;
  float turnMaxInclinaison = 5.0f;
  float mass = 100.0f;
  float maxCompression = 2000.0f;  // spring constant of each wheel
  float stiffness = 500.0f;        // downward pull of a wheel in the air
  float m_maxSpeed = 60.0f;        // push acceleration
  float turnForce = 4.0f;
  float damage = 1.0f;
  std::vector<Platform::Ref<Platform::ParticleSystem>> damageParticles;
  Platform::Ref<Platform::ParticleSystem> explosionParticles;
  Platform::Ref<Platform::ParticleSystem> firedParticles;

  float maxSpeed() const { return m_maxSpeed; }

  void OnStart() override {
    for (auto& w : allWheels)
      if (Wheel* wheel = w.get()) {
        wheel->stiffness = maxCompression;
        wheel->gravity = stiffness;
      }
  }
};

}  // namespace Nubra
