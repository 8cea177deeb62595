#pragma once
// The controller of every car: pushes and turns its body from a 2D input, keeps it on its
// wheels, leans it in turns, lays skid trails, rights it when it lies on its roof. The car
// tagged "Player" also pays pickups and fails the level in water.
#include <vector>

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
  Platform::Vector2 m_moveInput;
  float maxSpeed = 0.0f;
  bool m_isGrounded = false;
  bool m_turnVibration = false;

  Platform::RigidBody* carRB() const { return m_carRB.get(); }
  CarModel* carModel() const { return m_carModel.get(); }
  Platform::Vector3 position() const;
  Platform::Vector3 forward() const;
  bool IsGrounded() const { return m_isGrounded; }
  bool isPlayer() const;
  bool isRighting() const;

  void SetMoveInput(Platform::Vector2 v) { m_moveInput = v; }
  void Init() { m_isInit = true; }
  void UpdateCarModel();
  void UpdateCarModel(const Platform::TemplateRef& model);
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

  Platform::ScopedSubscription m_levelStartSub, m_levelEndSub, m_reviveSub, m_equipSub;
  Platform::RoutineHandle m_righting;
  Platform::RoutineHandle m_ramp;
};

}  // namespace Nubra
