/*
 * Flies the helicopter's passes as a small state machine and flashes a police car's light bar.
 * Play lays a line in a random direction, sets the helicopter at one end and enters Flying;
 * OnFrame then steps Fly up to the far end, where Climbing takes over until a countdown returns
 * the phase to None. The light bar is separate, driven by one endless tween that calls Flash.
 */
#include "gameplay/police/Helicopter.h"

#include <nlohmann/json.hpp>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

void Helicopter::OnFrame() {
  const float turn = m_rotationSpeed * Time::deltaTime();
  if (SceneObject* r = m_topRotor.get())
    r->transform().SetLocalRotation(r->transform().localRotation() * Quaternion::Euler({0, 0, -turn}));
  if (SceneObject* r = m_tailRotor.get())
    r->transform().SetLocalRotation(r->transform().localRotation() * Quaternion::Euler({-turn, 0, 0}));
  if (m_phase == Phase::Flying) {
    if (Time::frameCount() != m_startFrame) Fly();
  } else if (m_phase == Phase::Climbing) {
    m_climbLeft -= Time::deltaTime();
    if (m_climbLeft <= 0) m_phase = Phase::None;
  }
}

void Helicopter::Play() {
  // Comes before the checks, so a call that finds no car still ends the pass under way.
  Stop();
  SceneObject* car = GameServices::Get().playerCar();
  if (!car || !isActiveAndEnabled()) return;
  Vector2 r = Random::insideUnitCircle();
  // A vector this short has no dependable direction to normalize, so the x axis stands in.
  if (r.sqrMagnitude() < 1e-6f) r = {1, 0};
  r = r.normalized();
  const Vector3 d{r.x, 0, r.y};
  Vector3 c = car->transform().position() + car->transform().forward() * 45.0f;
  c.y = 2.0f;
  // With the car at the origin facing +z and r = {1, 0}, the ends are (30, 2, 45) and (-30, 2,
  // 45): 60 m, about 3 s at 20 m/s.
  m_pos1 = c + d * 30.0f;
  m_pos2 = c - d * 30.0f;
  ++m_passes;
  // The record is built only when someone keeps it.
  if (EventsFile::IsOpen()) EventsFile::Write("helicopter_pass", {{"pass", m_passes}, {"x", c.x}, {"z", c.z}});
  onPass.Invoke();
  Transform& t = transform();
  t.SetPosition(m_pos1);
  // Drops tweens left from an earlier pass, whose climb would otherwise keep pulling y upwards.
  Tweens::Kill(t);
  t.SetLocalScale(Vector3::zero());
  Tweens::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutBack);
  m_phase = Phase::Flying;
  m_startFrame = Time::frameCount();
  Fly();  // the first step is taken as the pass starts, the next one a frame later
}

void Helicopter::Stop() { m_phase = Phase::None; }

// One frame of the pass: towards the far end until within a metre of it, then the climb.
void Helicopter::Fly() {
  Transform& t = transform();
  if (Vector3::Distance(t.position(), m_pos2) > 1.0f) {
    const Vector3 to = m_pos2 - t.position();
    const float step = m_speed * Time::deltaTime();
    // Lands on the end when the step would pass it: a 0.1 s frame at 20 m/s moves 2 m, which could
    // overshoot and turn back.
    t.SetPosition(to.magnitude() <= step ? m_pos2 : t.position() + to.normalized() * step);
    t.LookAt(m_pos2);
    return;
  }
  Tweens::Kill(t);
  Tweens::MoveY(t, 5.0f, 1.0f).SetEase(Ease::InQuad);
  m_phase = Phase::Climbing;
  // Half the length of the rise tween, so passing() turns false while the helicopter is still
  // going up.
  m_climbLeft = 0.5f;
}

void PoliceCarLights::OnStart() {
  Tweens::To<float>([this] { return shadowValue; },
                    [this](float v) {
                      shadowValue = v;
                      Flash();
                    },
                    1.0f, 1.0f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetLink(*this);
}

void PoliceCarLights::Flash() {
  // Between 0.5 and 0.95 neither colour is started: 0.7 starts nothing, 0.96 starts red, 0.3
  // starts blue. The tween calls this at each update, hence PlayIfNotPlaying.
  if (shadowValue >= 0.95f)
    for (auto& ref : m_redLights)
      if (ParticleSystem* p = ref.get()) p->PlayIfNotPlaying();
  if (shadowValue <= 0.5f)
    for (auto& ref : m_blueLights)
      if (ParticleSystem* p = ref.get()) p->PlayIfNotPlaying();
}

void PoliceCarLights::OnDestroy() { Tweens::Kill(*this); }

}  // namespace Nubra
