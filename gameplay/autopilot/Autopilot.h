#pragma once
// A driver that plays the player's car like a decent player. It fills the same one input
// the joystick does (SphereCarController::SetMoveInput) and never moves the car itself:
// an invisible navigation agent plans the way along the roads to the densest group of
// pedestrians near by, the car steers after the agent, then straight at the group once
// nothing stands between; with little life left it runs from the police instead. A fan of
// rays ahead picks the open heading nearest the wanted one, so the car turns before a
// wall rather than into it; a car that stops against something anyway backs out, its nose
// swinging toward open road, and a group it cannot get at is left for a while.
#include <span>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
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
  float m_reachFromRoad = 2.0f;  // pedestrians this near a road are within the car's reach
  float m_directRange = 16.0f;   // steer straight at the target once this close and unhidden
  float m_fleeLife = 0.35f;      // below this share of its life the car runs from the police
  float m_fleeRadius = 45.0f;    // police this close are run from
  float m_leadDistance = 10.0f;  // the agent waits this far ahead of the car
  float m_retargetSeconds = 0.5f;
  std::string m_roadArea = "Traffic";  // the agent plans on this navigation area only
  float m_probeReach = 24.0f;          // how far the rays ahead look
  float m_lookSeconds = 0.7f;          // a heading needs this many seconds of free way at speed
  float m_turnSeconds = 0.85f;         // turning radius over speed, slide included
  float m_cornerSpeed = 6.0f;          // it brakes to this for a turn it cannot take faster
  float m_stuckSeconds = 0.5f;         // this long below 2.5 m/s while driving means stuck
  float m_unstickSeconds = 1.8f;       // the longest it backs out
  float m_giveUpSeconds = 15.0f;       // a group not got at in this long is left for a while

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

  // One ray of the fan: its heading off the nose (degrees, + = right) and the free way along it.
  struct Probe {
    float degrees = 0.0f;
    float free = 0.0f;
  };
  // Whether a car turning on a circle of `radius` gets round to `degrees` without meeting
  // anything: on its way it crosses the ray at half the heading, θ, 2·radius·sin θ out.
  static bool Reachable(std::span<const Probe> probes, float degrees, float radius);
  // The probe to follow: of those reachable at `radius` with at least `need` metres free,
  // the one nearest the `wanted` heading (the freer of two as near); -1 when none is.
  static int ChooseHeading(std::span<const Probe> probes, float wanted, float need, float radius);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPhysicsStep() override;

 private:
  void ChooseTarget();
  void PlaceAgent();
  bool Clear(Platform::Vector3 from, Platform::Vector3 to) const;
  bool Wet(Platform::Vector3 from, Platform::Vector3 dir) const;
  // The free way along `dir` for the car's whole width, up to `reach`.
  float FreeAlong(Platform::Vector3 dir, float reach) const;
  void CastFan(float reach);
  float Steer(Platform::Vector3 aim, float toAim);
  void StartBackingOut(Platform::Vector3 aim);
  void BackOut(float dt);
  int roadMask() const;

  Platform::Ref<SphereCarController> m_car;
  Platform::Ref<LifeHandler> m_life;
  Platform::Ref<Platform::NavMeshAgent> m_agent;
  Mode m_mode = Mode::Idle;
  Platform::Vector3 m_target;
  float m_targetScore = 0.0f;
  float m_untilRetarget = 0.0f;
  float m_slowFor = 0.0f;
  float m_unstickFor = 0.0f;  // backing out while > 0
  bool m_braking = false;
  float m_backedFor = 0.0f;
  float m_unstickSide = 1.0f;
  float m_onTargetFor = 0.0f;  // time spent after the current group
  int m_backOutsOnTarget = 0;
  Platform::Vector3 m_leftTarget;  // a group given up, and until when
  float m_leftUntil = -1.0f;
  float m_clock = 0.0f;
  int m_targetsChosen = 0;
  std::vector<Platform::Vector3> m_people, m_reachable, m_police;  // reused between choices
  std::vector<Probe> m_fan;
  mutable std::vector<Platform::RaycastHit> m_hits;
};

}  // namespace Nubra
