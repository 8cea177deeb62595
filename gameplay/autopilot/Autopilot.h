#pragma once
// A driver that plays the player's car like a decent player. It fills the same one input
// the joystick does (SphereCarController::SetMoveInput) and never moves the car itself:
// an invisible navigation agent plans the way over the whole mesh (roads, pavements,
// lawns: never through walls or water) to the densest group of pedestrians near by, the
// car steers after the agent, then straight at the group once nothing stands between;
// with little life left it runs from the police instead. Rays ahead keep it off walls
// and out of water, and a car that stops against something backs off and turns away.
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {
class NavMeshAgent;
}

namespace Nubra {

class SphereCarController;
class LifeHandler;

class Autopilot : public Platform::Component {
 public:
  Autopilot() : Component(Platform::Steps::Physics) {}

  enum class Mode { Idle, Hunt, Flee, Cruise, Unstick };

  // Designer-set.
  Platform::TemplateRef m_agentTemplate{"gameplay/autopilot_agent"};
  Platform::LayerMask m_obstacleLayers;  // walls, props, road blocks
  Platform::LayerMask m_waterLayers;
  float m_huntRadius = 70.0f;    // pedestrians further away are not considered
  float m_groupRadius = 9.0f;    // pedestrians this close to one another are a group
  float m_directRange = 16.0f;   // steer straight at the target once this close and unhidden
  float m_fleeLife = 0.35f;      // below this share of its life the car runs from the police
  float m_fleeRadius = 45.0f;    // police this close are run from
  float m_leadDistance = 10.0f;  // the agent waits this far ahead of the car
  float m_retargetSeconds = 0.5f;
  float m_stuckSeconds = 1.2f;    // this long below 1.5 m/s while driving means stuck
  float m_unstickSeconds = 1.1f;  // how long it backs off

  // Stops driving and gives the car back to the player's hand.
  void HandBack();
  Mode mode() const { return m_mode; }
  Platform::Vector3 target() const { return m_target; }
  Platform::NavMeshAgent* agent() const { return m_agent.get(); }
  int targetsChosen() const { return m_targetsChosen; }

  // The group to head for: the alive pedestrian position with the best score of
  // neighbours within the group radius, by distance and by how far it lies off the nose.
  // Empty `people` gives false.
  static bool ChooseGroup(const std::vector<Platform::Vector3>& people, Platform::Vector3 carPos,
                          Platform::Vector3 carForward, float huntRadius, float groupRadius, Platform::Vector3& chosen);
  // The point to run to: away from the police, `distance` ahead of the car on that side.
  static Platform::Vector3 FleePoint(const std::vector<Platform::Vector3>& police, Platform::Vector3 carPos,
                                     float distance);
  // Steering toward `to` for a car at `from` facing `forward`: x in [-1, 1], + = right.
  static float SteerToward(Platform::Vector3 from, Platform::Vector3 forward, Platform::Vector3 to);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPhysicsStep() override;

 private:
  void ChooseTarget();
  void PlaceAgent();
  bool Clear(Platform::Vector3 from, Platform::Vector3 to) const;
  float AvoidWallsAndWater(float steer) const;

  Platform::Ref<SphereCarController> m_car;
  Platform::Ref<LifeHandler> m_life;
  Platform::Ref<Platform::NavMeshAgent> m_agent;
  Mode m_mode = Mode::Idle;
  Platform::Vector3 m_target;
  float m_targetScore = 0.0f;
  float m_untilRetarget = 0.0f;
  float m_slowFor = 0.0f;
  float m_unstickFor = 0.0f;
  float m_unstickSide = 1.0f;
  int m_targetsChosen = 0;
  std::vector<Platform::Vector3> m_people, m_police;  // reused between choices
};

}  // namespace Nubra
