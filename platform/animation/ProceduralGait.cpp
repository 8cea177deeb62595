/*
 * Moves a body and four limbs without animation clips. Each frame the animator's current state
 * picks a pose, its speed parameter advances one shared phase, and the sine and cosine of that
 * phase give the limb swings and the body's bob. Rotations build on the rest pose recorded at
 * creation, and a rebind of the animator restores that pose and restarts the phase.
 */
#include "platform/animation/ProceduralGait.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/math/SameBits.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Platform {

void ProceduralGait::OnCreate() {
  // This order fixes the part numbers used by OnFrame: 0 body, 1 and 2 arms, 3 and 4 legs, left
  // before right.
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

// A state with no pose of its own falls back to the first pose; the result is null only when the
// list is empty.
const GaitPose* ProceduralGait::PoseFor(const std::string& state) const {
  for (const GaitPose& p : m_poses)
    if (p.state == state) return &p;
  return m_poses.empty() ? nullptr : &m_poses.front();
}

namespace {

// Quaternion::Euler(degrees, 0, 0) to the bit, without working out the sine and cosine of the
// two zero angles: the same products in the same order, with sin 0 and cos 0 written out.
Quaternion PitchRotation(float degrees) {
  const float half = degrees * Math::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(half), 0, 0, std::cos(half)};
  return Quaternion{0, 0.0f, 0, 1.0f} * qx * Quaternion{0, 0, 0.0f, 1.0f};
}

}  // namespace

void ProceduralGait::Place(int part, Vector3 position, float degrees) {
  SceneObject* o = m_rest[part].part.get();
  if (!o) return;
  Transform& t = o->transform();
  Written& w = m_written[part];
  // The live transform is compared as well as the inputs, so a part moved by other code or by
  // ResetPose is written again.
  if (w.valid && SameBits(w.degrees, degrees) && SameBits(w.position, position) &&
      SameBits(w.position, t.localPosition()) && SameBits(w.rotation, t.localRotation()))
    return;
  t.SetLocalPositionAndRotation(position, m_rest[part].rotation * PitchRotation(degrees));
  w = {true, degrees, t.localPosition(), t.localRotation()};
}

void ProceduralGait::Swing(int limb, float degrees) {
  if (SceneObject* o = m_rest[limb].part.get()) Place(limb, o->transform().localPosition(), degrees);
}

void ProceduralGait::OnFrame() {
  Animator* a = m_animator.get();
  if (!a || !a->enabled()) return;
  const GaitPose* pose = PoseFor(a->currentStateName());
  if (!pose) return;
  const float speed = std::max(0.0f, a->GetFloat(m_speedParameter));
  constexpr float kTwoPi = 6.28318531f;
  // At speed 2, cadence 1 and a 0.25 s frame the phase moves half a cycle. The wrap keeps it
  // small, so float precision holds over long runs.
  m_phase = std::fmod(m_phase + speed * pose->cadence * Time::deltaTime() * kTwoPi, kTwoPi);
  // Speed 1 with a full speed of 4 gives a quarter of the swing. A full speed of zero or less
  // gives the whole swing at any speed.
  const float amount = pose->fullSpeed > 0 ? std::clamp(speed / pose->fullSpeed, 0.0f, 1.0f) : 1.0f;
  const float s = std::sin(m_phase);
  // Legs swing opposite each other; each arm swings with the opposite leg.
  Swing(3, pose->stride * s * amount);
  Swing(4, -pose->stride * s * amount);
  Swing(1, -pose->armSwing * s * amount - pose->armRaise);
  Swing(2, pose->armSwing * s * amount - pose->armRaise);
  // Highest when the legs pass each other and zero at full stride, so the body rises twice per
  // cycle.
  const float bob = std::fabs(std::cos(m_phase)) * pose->bounce * amount;
  // Added to the rest position, not the current one, so the bob cannot build up over frames.
  Place(0, m_rest[0].position + Vector3{0, bob, 0}, pose->lean * amount);
}

// The animator is a sibling component: stop listening before it goes.
void ProceduralGait::OnDestroy() { m_rebindSub.Reset(); }

}  // namespace Platform
