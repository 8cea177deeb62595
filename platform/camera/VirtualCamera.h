#pragma once
// Virtual cameras: poses that compete by priority for the real camera. The brain on the
// camera object follows the winner and blends to a new winner over its blend duration;
// shakes requested for the active virtual camera are added on top of its pose.
#include <functional>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"

namespace Platform {

class VirtualCamera : public Component {
 public:
  VirtualCamera() = default;
  ~VirtualCamera() override;

  int m_priority = 10;
  float m_fieldOfView = 60.0f;

  int priority() const { return m_priority; }
  void SetPriority(int p);

  // A shake of this virtual camera: `amplitude` metres of offset fading out over `duration`.
  void Shake(float amplitude, float duration, float frequency = 25.0f);
  // The shake offset at the current time (zero when none runs); advanced by the brain.
  Vector3 shakeOffset() const { return m_shakeOffset; }
  bool isShaking() const { return m_shakeLeft > 0.0f; }

  void OnEnable() override;
  void OnDisable() override;

  static const std::vector<VirtualCamera*>& all() { return s_all; }
  uint64_t activationOrder() const { return m_activationOrder; }

 private:
  friend class CameraBrain;
  void AdvanceShake(float dt);
  float m_shakeAmplitude = 0.0f, m_shakeDuration = 0.0f, m_shakeLeft = 0.0f, m_shakeFrequency = 25.0f;
  float m_shakePhase = 0.0f;
  Vector3 m_shakeOffset;
  uint64_t m_activationOrder = 0;
  static inline std::vector<VirtualCamera*> s_all;
  static inline uint64_t s_activations = 0;
};

class CameraBrain : public Component {
 public:
  CameraBrain() : Component(Steps::Late) {}

  float m_defaultBlend = 2.0f;  // seconds of an ease-in-out blend; 0 cuts

  // Highest priority, the most recently activated among equals; null when none is live.
  static VirtualCamera* HighestPriority();
  VirtualCamera* activeVirtualCamera() const { return m_active.get(); }
  bool isBlending() const { return m_blendLeft > 0.0f; }
  // Shake of whatever virtual camera is active (the seam effect code calls).
  static void ShakeActive(float amplitude, float duration, float frequency = 25.0f);
  // Shake from outside this module (the effects' shake requests), added to the active
  // virtual camera's pose every late step.
  static inline std::function<Vector3()> externalShake;

  void OnStart() override;
  void OnLateFrame() override;
  // Runs the selection and blend for `dt` seconds (the late step calls it with the frame time).
  void UpdateBrain(float dt);

 private:
  Ref<VirtualCamera> m_active;
  Vector3 m_fromPosition;
  Quaternion m_fromRotation;
  float m_fromFov = 60.0f;
  float m_blendLeft = 0.0f, m_blendTotal = 0.0f;
  bool m_hasPose = false;
};

}  // namespace Platform
