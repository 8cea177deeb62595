#pragma once
// The player's worn wheel set and trail, put on whichever car model the car wears: the wheel
// set replaces the model's own tyres, fitted to their size, and the trail streams behind the
// car while it drives. They follow the saved choice when the car starts, when it changes
// model and whenever the player wears another item.
#include <string>
#include <vector>

#include "gameplay/car/CarModel.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

class SphereCarController;

class WornAccessories : public Platform::Component {
 public:
  WornAccessories() : Component(Platform::Steps::Frame) {}

  // Designer fields.
  Platform::Vector3 m_trailOffset{0.0f, 0.5f, -1.9f};  // where the trail leaves the car, car space
  float m_trailMinSpeed = 2.0f;                        // slower than this (m/s), nothing streams
  // The shop films a trail from close by; seen from the follow camera it needs more and
  // bigger particles to read as a trail rather than as sparks.
  float m_trailDensity = 3.0f;    // particles kept alive, times the effect's own
  float m_trailSizeScale = 1.6f;  // particle size, times the effect's own

  // What the car shows now: template ids, empty for the model's own tyres and no trail.
  const std::string& wheelsId() const { return m_wheelsId; }
  const std::string& trailId() const { return m_trailId; }
  // The wheel sets fitted on the current model, one per wheel.
  std::vector<Platform::SceneObject*> fittedWheels() const;
  Platform::ParticleSystem* trail() const { return m_trail.get(); }

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void FitWheels(CarModel& model, const Platform::TemplateRef& wheels);
  void WearTrail(const Platform::TemplateRef& trail);

  Platform::Ref<SphereCarController> m_car;
  Platform::ScopedSubscription m_equipSub, m_modelSub;
  // A model keeps its fitting while hidden: the car swaps back to it without rebuilding.
  struct Fitting {
    Platform::Ref<CarModel> model;
    std::string wheels;
    std::vector<Platform::Ref<Platform::SceneObject>> sets;      // built under the wheel models
    std::vector<Platform::Ref<Platform::SceneObject>> ownTyres;  // the model's, hidden meanwhile
  };
  std::vector<Fitting> m_fittings;
  std::string m_wheelsId, m_trailId;
  Platform::Ref<Platform::SceneObject> m_trailObject;
  Platform::Ref<Platform::ParticleSystem> m_trail;
};

}  // namespace Nubra
