#pragma once
// One pedestrian: walks the navigation mesh to random destinations, flees the player's car
// (or runs at it in the zombie mode) once it notices it, and falls as a ragdoll when any car
// touches it. Only the player's car is paid for and counted. Pooled by the crowd: it is
// warped back to life, never destroyed.
#include <vector>

#include "app/core/Enums.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {
class Animator;
class Collider;
class NavMeshAgent;
class RigidBody;
}  // namespace Platform

namespace Nubra {

class OnTriggerAction;

class People : public Platform::Component {
 public:
  enum class State { Animation = 0, Ragdoll = 1 };
  using Mode = PeopleMode;

  // Raised once per pedestrian killed by the player's car (the level counts it).
  static Platform::Event<>& onPeopleDie();
  // Raised for every knock-over: killed by the player's car or not.
  static inline Platform::Event<bool, Platform::Vector3> onRagdoll;  // byPlayer, position

  // Designer-set.
  Platform::Ref<Platform::Collider> m_carCollider;
  Platform::Ref<Platform::NavMeshAgent> m_agent;
  Platform::Ref<Platform::Animator> m_animator;
  Platform::Ref<Platform::RigidBody> m_mainRb;
  Platform::Ref<OnTriggerAction> m_trigger;  // its enter events are bound to OnCarTriggerEnter
  Platform::TemplateRef m_bloodParticle;
  float m_hitForward = 120.0f;  // thrown away from the car ...
  float m_hitUp = 60.0f;        // ... and up

  State state() const { return m_state; }
  bool alive() const { return m_alive; }
  bool fleeing() const { return m_fleeing; }
  bool canRun() const { return m_canRun; }
  float runSpeed() const { return m_runSpeed; }
  int areaMask() const { return m_areaMask; }
  Platform::Vector3 position() const;

  void RefreshPos();
  void ResetToPos(Platform::Vector3 position);
  void UpdatePeople();
  void SetState(State state);
  void Flee();
  void Attack();
  void RandomDestination();
  void RandomDestination(Platform::Vector3 centre);
  bool RandomSpherePoint(Platform::Vector3 centre, float radius, Platform::Vector3& point) const;
  void SetKinematic(bool kinematic);
  void HitForce(Platform::SceneObject& other);
  void OnCarTriggerEnter(Platform::Collider& other);
  void OnCarHit(Platform::SceneObject& other);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void UpdateAnimation();
  Platform::Routine AttackCR();

  State m_state = State::Animation;
  int m_areaMask = -1;
  float m_runSpeed = 0.0f;
  bool m_canRun = false;
  bool m_fleeing = false;
  bool m_alive = true;
  bool m_placed = false;
  Platform::Vector3 m_bodyRest;
  // The ragdoll's jointed limbs below the main body, and where each rests in the figure.
  struct Limb {
    Platform::Ref<Platform::RigidBody> body;
    Platform::Vector3 position;
    Platform::Quaternion rotation;
  };
  std::vector<Limb> m_limbs;
  Platform::RoutineHandle m_attack;
  Platform::ScopedSubscription m_triggerSub;
};

}  // namespace Nubra
