/*
 * Runs small animations: a light dimming to zero, an object turning to the main camera, an image
 * colour blended between two colours, and a target moved between two local positions. The first
 * three advance in their frame step. The mover relies on a tween instead, whose completion
 * callback starts the next run.
 */
#include "gameplay/visual/SmallAnimations.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

void LightTimer::OnStart() {
  if (Light* l = GetComponent<Light>()) startIntensity = l->intensity();
  // OnFrame divides by lifetime, so zero and negative values become a tenth of a second.
  if (lifetime <= 0.0f) lifetime = 0.1f;
}

void LightTimer::OnFrame() {
  Light* l = GetComponent<Light>();
  if (!l || l->intensity() <= 0.0f) return;
  // The fade is linear: a start intensity of 2 with a lifetime of 4 loses 0.5 per second. Clamping
  // at zero lets the check above end the work.
  l->SetIntensity(std::max(0.0f, l->intensity() - startIntensity * Time::deltaTime() / lifetime));
}

void LookAt::OnStart() {
  if (Camera* c = Camera::main()) m_target = &c->sceneObject();
}

void LookAt::OnFrame() {
  if (m_target) transform().LookAt(m_target->transform().position());
}

void AutoAnimateColor::Apply(Color c) {
  if (!img) img = GetComponent<NubraImage>();
  if (img) img->m_color = c;
}

void AutoAnimateColor::SetValue(int i) {
  if (i >= 0 && size_t(i) < colors.size()) Apply(colors[size_t(i)]);
}

float AutoAnimateColor::Blend(float time) const {
  float t = time * speed;
  float start = curve.startTime(), span = curve.endTime() - start;
  // Times inside the curve's range need no wrapping, and an empty span would make the fmod period
  // zero.
  if (m_curveWrap != CurveWrap::Clamp && span > 0.0f && (t < start || t > start + span)) {
    float period = m_curveWrap == CurveWrap::Loop ? span : 2.0f * span;
    float u = std::fmod(t - start, period);
    if (u < 0.0f) u += period;
    // With keys from 0 to 1 and t = 1.25, PingPong has a period of 2 and mirrors 1.25 to 0.75,
    // while Loop has a period of 1 and gives 0.25.
    if (m_curveWrap == CurveWrap::PingPong && u > span) u = period - u;
    t = start + u;
  }
  return curve.Evaluate(t);
}

void AutoAnimateColor::OnFrame() {
  if (colors.size() < 2) return;
  Apply(Color::LerpUnclamped(colors[0], colors[1], Blend(Time::time())));
}

void AutoMoveGameObject::OnEnable() {
  // m_delay applies to the first run after enabling; the completion callback switches to m_pause
  // for the following ones.
  m_currentPause = m_delay;
  Move();
}

void AutoMoveGameObject::OnDisable() {
  if (m_tween.IsActive()) m_tween.Pause();
}

void AutoMoveGameObject::Move() {
  if (m_tween.IsActive()) m_tween.Kill();
  SceneObject* target = m_target.get();
  if (!target || m_localPoses.size() < 2) return;
  // Each run starts from the first pose. Without m_Yoyo the target therefore jumps back here as
  // soon as a run completes, and waits out the pause in this place.
  target->transform().SetLocalPosition(m_localPoses[0]);
  Ref<AutoMoveGameObject> self(this);
  m_tween = Tweens::MoveLocal(target->transform(), m_localPoses[1], m_duration)
                .SetEase(m_ease)
                .SetDelay(m_currentPause)
                .SetLoops(m_Yoyo ? 2 : 1, LoopType::Yoyo)
                .OnComplete([self] {
                  if (!self) return;
                  self->m_currentPause = self->m_pause;
                  self->Move();
                });
}

}  // namespace Nubra
