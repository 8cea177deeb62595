/*
 * Each late step drops expired points and then, while emitting, lays a new one once the object has
 * moved far enough. Points stay ordered from oldest to newest.
 */
#include "platform/effects/TrailRenderer.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace Platform {

TrailRenderer::TrailRenderer() : Component(Steps::Late) {}

Color TrailRenderer::ColorAt(float f) const {
  f = std::clamp(f, 0.0f, 1.0f);
  const Color &a = m_startColor, &b = m_endColor;
  return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}

void TrailRenderer::OnLateFrame() {
  double now = Time::timeAsDouble();
  // Runs before the emitting check so that an old trail still fades after emission stops.
  std::erase_if(m_points, [&](const TrailPoint& p) { return now - p.time >= m_time; });
  if (!m_emitting) return;
  Vector3 here = transform().position();
  // Squared lengths avoid a root: a spacing of 0.2 compares against 0.04.
  if (m_points.empty() || (m_points.back().position - here).sqrMagnitude() >= m_minVertexDistance * m_minVertexDistance)
    m_points.push_back({here, now});
}

}  // namespace Platform
