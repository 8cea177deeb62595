#include "platform/animation/ProceduralGait.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/animation/Animator.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Platform {

void ProceduralGait::OnCreate() {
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

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void ProceduralGait::Swing(int limb, float degrees) {
  SceneObject* part = m_rest[limb].part.get();
  if (!part) return;
  Transform& t = part->transform();
  Written& w = m_written[limb];
  if (w.valid && SameBits(w.degrees, degrees) && SameBits(w.rotation, t.localRotation())) return;
  t.SetLocalRotation(m_rest[limb].rotation * PitchRotation(degrees));
  w = {true, degrees, t.localPosition(), t.localRotation()};
}

void ProceduralGait::OnFrame() {
  Animator* a = m_animator.get();
  if (!a || !a->enabled()) return;
  const GaitPose* pose = PoseFor(a->currentStateName());
  if (!pose) return;
  const float speed = std::max(0.0f, a->GetFloat(m_speedParameter));
  constexpr float kTwoPi = 6.28318531f;
  m_phase = std::fmod(m_phase + speed * pose->cadence * Time::deltaTime() * kTwoPi, kTwoPi);
  const float amount = pose->fullSpeed > 0 ? std::clamp(speed / pose->fullSpeed, 0.0f, 1.0f) : 1.0f;
  const float s = std::sin(m_phase);
  // Legs swing opposite each other; each arm swings with the opposite leg.
  Swing(3, pose->stride * s * amount);
  Swing(4, -pose->stride * s * amount);
  Swing(1, -pose->armSwing * s * amount - pose->armRaise);
  Swing(2, pose->armSwing * s * amount - pose->armRaise);
  if (SceneObject* body = m_body.get()) {
    const Rest& r = m_rest[0];
    Transform& t = body->transform();
    Written& w = m_written[0];
    const float bob = std::fabs(std::cos(m_phase)) * pose->bounce * amount;
    const Vector3 at = r.position + Vector3{0, bob, 0};
    const float lean = pose->lean * amount;
    if (!w.valid || !SameBits(w.degrees, lean) || !SameBits(w.position, at) ||
        !SameBits(w.position, t.localPosition()) || !SameBits(w.rotation, t.localRotation())) {
      t.SetLocalPositionAndRotation(at, r.rotation * PitchRotation(lean));
      w = {true, lean, t.localPosition(), t.localRotation()};
    }
  }
}

// The animator is a sibling component: stop listening before it goes.
void ProceduralGait::OnDestroy() { m_rebindSub.Reset(); }

}  // namespace Platform
