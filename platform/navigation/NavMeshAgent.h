#pragma once
// An agent that walks the navigation mesh toward a destination, steering around other
// agents. It moves its object's transform. Off the mesh (never placed, or its tile was
// removed) it stands still and reports isOnNavMesh() false.
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"

namespace Platform {

class NavScene;

class NavMeshAgent : public Component {
 public:
  // How finely the agent searches for a velocity that keeps it clear of other agents and
  // of the mesh's edges, in the steps when another agent is in its way (else it does not
  // search). The fine search costs several times the coarse one, so a crowd can keep it
  // for the agents someone is looking at.
  enum class Avoidance { Low, High };

  NavMeshAgent();
  ~NavMeshAgent() override;

  float m_radius = 0.4f;
  float m_height = 2.0f;
  float m_speed = 3.5f;
  float m_acceleration = 8.0f;
  float m_angularSpeed = 120.0f;  // degrees per second
  float m_stoppingDistance = 0.0f;
  int m_areaMask = -1;

  bool SetDestination(Vector3 target);
  Vector3 destination() const { return m_destination; }
  bool hasPath() const;
  bool pathPending() const;
  float remainingDistance() const;
  Vector3 velocity() const;
  Vector3 desiredVelocity() const;
  bool isOnNavMesh() const;
  bool isStopped() const { return m_stopped; }
  void SetStopped(bool stopped);
  void ResetPath();
  bool Warp(Vector3 position);

  float speed() const { return m_speed; }
  void SetSpeed(float s);
  float acceleration() const { return m_acceleration; }
  void SetAcceleration(float a);
  float stoppingDistance() const { return m_stoppingDistance; }
  int areaMask() const { return m_areaMask; }
  void SetAreaMask(int mask);
  void SetStoppingDistance(float d) { m_stoppingDistance = d; }
  Avoidance avoidance() const { return m_avoidance; }
  void SetAvoidance(Avoidance quality);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavScene;
  NavScene* m_scene = nullptr;
  int m_index = -1;  // in the crowd
  Vector3 m_destination;
  bool m_hasDestination = false;
  bool m_arrived = false;
  bool m_stopped = false;
  Avoidance m_avoidance = Avoidance::High;
  Quaternion m_facing;     // the way it walks, as of the crowd's last step
  bool m_turning = false;  // not yet facing it
};

}  // namespace Platform
