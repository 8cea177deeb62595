#pragma once
// The controller of every car: turns its move input into pushes and turns of its body,
// keeps it on its wheels, leans it in turns, lays skid trails, rights it when it lies on
// its roof. It never asks who drives it: a driver component (the player's input, a traffic
// or police follower, an autopilot) fills the one move input through SetMoveInput. What
// differs between the player's car and the others comes from its kind, read once from the
// tag (CarKind.h): the player's car also pays pickups and fails the level in water.
#include <vector>

#include "gameplay/car/CarKind.h"
#include "gameplay/car/CarModel.h"
#include "gameplay/car/Wheel.h"
#include "platform/math/Vector2.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Layers.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

class SphereCarController : public Platform::Component {
 public:
  SphereCarController() : Component(Platform::Steps::Frame | Platform::Steps::Physics) {}

  // Designer fields.
  Platform::LayerMask m_groundLayer;
  Platform::Ref<Platform::RigidBody> m_carRB;
  float m_speedMultiplier = 1.0f;
  bool m_autoForward = true;
  Platform::Ref<Platform::SceneObject> m_carModelParent;
  Platform::TemplateRef m_defaultCarModel;  // model when the game names none

  // From the model.
  Platform::Ref<CarModel> m_carModel;
  Platform::Ref<Platform::SceneObject> m_carBody;
  float m_YMaxInclinaison = 0.0f;
  float m_moveSpeed = 0.0f;
  float m_turnSpeed = 0.0f;
  std::vector<Platform::Ref<Platform::SceneObject>> m_directiveWheels;
  std::vector<Platform::Ref<Wheel>> m_allWheels;
  std::vector<Platform::Ref<Platform::TrailRenderer>> m_wheelTrails;

  // State.
  int moveForward = 1;
  bool m_isInit = false;
  float m_airDrag = 0.01f;
  float m_groundDrag = 3.0f;
  bool canMove = true;
  float currentSpeed = 0.0f;
  float maxSpeed = 0.0f;
  bool m_isGrounded = false;
  bool m_turnVibration = false;

  Platform::RigidBody* carRB() const { return m_carRB.get(); }
  CarModel* carModel() const { return m_carModel.get(); }
  Platform::Vector3 position() const;
  Platform::Vector3 forward() const;
  bool IsGrounded() const { return m_isGrounded; }
  // The kind of car, from its tag when it starts (or when RefreshKind is called).
  CarKind kind() const { return m_kind; }
  bool isPlayer() const { return m_kind == CarKind::Player; }
  void RefreshKind();
  bool isRighting() const;

  // Below this height the player's car has left the city for good.
  static constexpr float kFallenOutHeight = -25.0f;

  // The driver's one input: x steers (-1 left .. 1 right), y pushes (-1 back .. 1 ahead).
  void SetMoveInput(Platform::Vector2 v) { m_moveInput = v; }
  Platform::Vector2 moveInput() const { return m_moveInput; }
  void Init() { m_isInit = true; }
  void UpdateCarModel();
  void UpdateCarModel(const Platform::TemplateRef& model);
  // Raised when the car has put on a model (built or shown again).
  Platform::Event<CarModel&> onModelChanged;
  void OnEquipUnlockableContent(int contentType);
  void OnLevelEnd(bool won);
  void OnRevive();

  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDisable() override;
  void OnCollisionEnter(const Platform::Collision& c) override;
  void OnTriggerEnter(Platform::Collider& other) override;

 private:
  void AutoMove();
  void FreeMove();
  void RoofTest();
  bool GroundedTest();
  void TurnWheels(float dt);
  void LeanBody(float dt);
  Platform::Routine RightCar(Platform::Quaternion target);
  Platform::Routine AccelerationRamp();

  Platform::Vector2 m_moveInput;
  CarKind m_kind = CarKind::Other;
  CarRules m_rules;
  Platform::ScopedSubscription m_levelStartSub, m_levelEndSub, m_reviveSub, m_equipSub;
  Platform::RoutineHandle m_righting;
  Platform::RoutineHandle m_ramp;
  // Models built for this car stay below it, hidden, for the next time it wears them: pooled
  // computer cars change models on most re-placings, and a swap back costs no building.
  struct BuiltModel {
    std::string id;
    Platform::Ref<Platform::SceneObject> object;
  };
  std::vector<BuiltModel> m_builtModels;
};

}  // namespace Nubra
