#pragma once
// The police helicopter: its rotors always turn; a pass flies it across the road 45 m
// ahead of the player's car, 30 m either side, then it climbs away. The pass is stepped
// by the frame rather than run as a routine, so a pass costs no allocation.
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class Helicopter : public Platform::Component {
 public:
  Helicopter() : Component(Platform::Steps::Frame) {}

  static inline Platform::Event<> onPass;

  // Designer-set.
  Platform::Ref<Platform::SceneObject> m_topRotor, m_tailRotor;
  float m_rotationSpeed = 20.0f;  // degrees per second
  float m_speed = 20.0f;          // metres per second along a pass

  bool passing() const { return m_phase != Phase::None; }
  int passes() const { return m_passes; }
  Platform::Vector3 pos1() const { return m_pos1; }
  Platform::Vector3 pos2() const { return m_pos2; }

  void Play();
  void Stop();

  void OnFrame() override;

 private:
  enum class Phase { None, Flying, Climbing };
  void Fly();

  Phase m_phase = Phase::None;
  float m_climbLeft = 0;      // seconds of the climb before the pass is over
  int64_t m_startFrame = -1;  // the frame the pass started in, which took its first step
  Platform::Vector3 m_pos1, m_pos2;
  int m_passes = 0;
};

// The light bar of a police car: red and blue flash in turn with a back-and-forth phase.
class PoliceCarLights : public Platform::Component {
 public:
  // Designer-set.
  std::vector<Platform::Ref<Platform::ParticleSystem>> m_redLights, m_blueLights;
  float shadowValue = 0.0f;

  void OnStart() override;
  void OnDestroy() override;

 private:
  void Flash();
  bool m_started = false;
};

}  // namespace Nubra
