/*
 * Moves a bill across the screen from a jittered start to the counter, then hands it back or
 * destroys it. Init sets the start and arms the flight; OnLateFrame advances the clock and asks
 * PositionAt for a screen point, which PlaceAt converts into the parent's coordinates. Positions
 * stay in screen pixels until that last step.
 */
#include "ui/hud/MoneyBill.h"

#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

using namespace Platform;

namespace {
// Canvas units to pixels at this object (the canvas scale).
float PixelsPerUnit(const RectTransform& rt) {
  const Affine2D& m = rt.localToScreen();
  // Maps two points one unit apart; subtracting them cancels the translation and leaves the scale.
  Vector2 a = m.Apply({0, 0}), b = m.Apply({1, 0});
  float d = (b - a).magnitude();
  return d > 0 ? d : 1.0f;
}
}  // namespace

Vector2 MoneyBill::PositionAt(Vector2 origin, Vector2 target, const Curve& curve, float elapsed, float length) {
  // The factor is not clamped, so a curve above 1 overshoots. Without a curve, x from 100 to 300
  // is 150 after a quarter of the length.
  float k = curve.empty() ? elapsed / length : curve.Evaluate(elapsed / length);
  return origin + (target - origin) * k;
}

void MoneyBill::Init(Vector2 position, RectTransform* counter) {
  m_counter = counter;
  RectTransform* rt = GetComponent<RectTransform>();
  float scale = rt && rt->layoutFrame() > 0 ? PixelsPerUnit(*rt) : 1.0f;
  Vector2 jitter = Random::insideUnitCircle() * 100.0f * scale;
  m_origin = position + jitter;
  // A reused bill still carries its last flight's time.
  m_duration = 0;
  m_flying = true;
  PlaceAt(m_origin);
}

Vector2 MoneyBill::screenPosition() const {
  RectTransform* rt = GetComponent<RectTransform>();
  return rt ? rt->screenCenter() : m_origin;
}

void MoneyBill::PlaceAt(Vector2 screen) {
  RectTransform* rt = GetComponent<RectTransform>();
  Transform* parent = transform().parent();
  RectTransform* prt = parent ? parent->sceneObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !prt) return;
  // Anchored at the parent's bottom-left corner: the anchored position is a point of the
  // parent's rectangle.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  Vector2 local = prt->localToScreen().Inverse().Apply(screen);
  LocalRect r = prt->rect();
  // The rectangle's corner need not be the local origin: with a left edge at -500, local x 0
  // becomes 500.
  rt->SetAnchoredPosition(local - Vector2{r.x, r.y});
}

void MoneyBill::OnLateFrame() {
  if (!m_flying) return;
  m_duration += Time::deltaTime();
  if (m_duration < m_animationLength) {
    RectTransform* target = m_counter.get();
    // The target is read each frame, so the bill follows a moving icon. If it is gone, the bill
    // stays put but still times out.
    if (target) PlaceAt(PositionAt(m_origin, target->screenCenter(), m_speedCurve, m_duration, m_animationLength));
    return;
  }
  // Cleared before the callback, so that a callback which calls Init again is not undone.
  m_flying = false;
  if (onFinished)
    onFinished(*this);
  else
    Destroy(&sceneObject());
}

}  // namespace Nubra
