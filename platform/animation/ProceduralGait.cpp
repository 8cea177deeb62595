/*
 * Animates a figure's body and limbs from a sibling animator's state and speed parameter. The rest
 * transforms are recorded at creation, and each frame computes the pose from them and a running
 * phase instead of from the previous frame's result. The animator's rebind event clears the phase
 * and restores the rest transforms.
 */
#include "platform/animation/ProceduralGait.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Platform {

void ProceduralGait::OnCreate() {
  // This order fixes the indices into m_rest that OnFrame uses: body 0, left arm 1, right arm 2,
  // left leg 3, right leg 4.
  SceneObject* parts[5] = {m_body.get(), m_leftArm.get(), m_rightArm.get(), m_leftLeg.get(), m_rightLeg.get()};
  for (int i = 0; i < 5; ++i) {
    m_rest[i].part = parts[i];
    if (parts[i]) {
      m_rest[i].position = parts[i]->transform().localPosition();
      m_rest[i].rotation = parts[i]->transform().localRotation();
    }
  }
}

void ProceduralGait::OnStart() {
  m_animator = GetComponent<Animator>();
  if (Animator* a = m_animator.get()) m_rebindSub = Listen(a->onRebind, [this] { ResetPose(); });
}

void ProceduralGait::ResetPose() {
  m_phase = 0.0f;
  for (const Rest& r : m_rest)
    if (SceneObject* p = r.part.get()) p->transform().SetLocalPositionAndRotation(r.position, r.rotation);
}

// The result points into m_poses and is valid only while that list is unchanged. It is null only
// when there are no poses at all.
const GaitPose* ProceduralGait::PoseFor(const std::string& state) const {
  for (const GaitPose& p : m_poses)
    if (p.state == state) return &p;
  return m_poses.empty() ? nullptr : &m_poses.front();
}

void ProceduralGait::Swing(SceneObject* part, const Rest& rest, float degrees) {
  // Starting from the rest rotation keeps the swing from adding up over frames.
  if (part) part->transform().SetLocalRotation(rest.rotation * Quaternion::Euler({degrees, 0, 0}));
}

void ProceduralGait::OnFrame() {
  Animator* a = m_animator.get();
  if (!a || !a->enabled()) return;
  const GaitPose* pose = PoseFor(a->currentStateName());
  if (!pose) return;
  const float speed = std::max(0.0f, a->GetFloat(m_speedParameter));
  constexpr float kTwoPi = 6.28318531f;
  // The phase follows distance, not time: speed 1.5 at cadence 0.9 makes 1.35 cycles per second,
  // and speed 0 holds it still. Wrapping at a full turn keeps the float small and precise.
  m_phase = std::fmod(m_phase + speed * pose->cadence * Time::deltaTime() * kTwoPi, kTwoPi);
  // Speed 0.75 with a fullSpeed of 1.5 gives half the swing. A fullSpeed of zero or less means
  // full size at any speed and avoids the division.
  const float amount = pose->fullSpeed > 0 ? std::clamp(speed / pose->fullSpeed, 0.0f, 1.0f) : 1.0f;
  const float s = std::sin(m_phase);
  // Legs swing opposite each other; each arm swings with the opposite leg.
  Swing(m_leftLeg.get(), m_rest[3], pose->stride * s * amount);
  Swing(m_rightLeg.get(), m_rest[4], -pose->stride * s * amount);
  Swing(m_leftArm.get(), m_rest[1], -pose->armSwing * s * amount - pose->armRaise);
  Swing(m_rightArm.get(), m_rest[2], pose->armSwing * s * amount - pose->armRaise);
  if (SceneObject* body = m_body.get()) {
    const Rest& r = m_rest[0];
    // The absolute cosine peaks twice per cycle, at the moments when the sine is zero and the legs
    // pass each other.
    const float bob = std::fabs(std::cos(m_phase)) * pose->bounce * amount;
    body->transform().SetLocalPositionAndRotation(r.position + Vector3{0, bob, 0},
                                                  r.rotation * Quaternion::Euler({pose->lean * amount, 0, 0}));
  }
}

// The animator is a sibling component: stop listening before it goes.
void ProceduralGait::OnDestroy() { m_rebindSub.Reset(); }

}  // namespace Platform
