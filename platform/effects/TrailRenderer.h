#pragma once
// A trail left behind a moving object (skid marks): points dropped while emitting, each
// fading out after `m_time` seconds. A renderer draws the strip from points().
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"

namespace Platform {

struct TrailPoint {
  Vector3 position;
  double time = 0.0;  // game time the point was laid
};

class TrailRenderer : public Component {
 public:
  TrailRenderer();
  float m_time = 2.0f;
  float m_startWidth = 0.3f;
  float m_endWidth = 0.3f;
  Color m_startColor = Color(0.1f, 0.1f, 0.1f, 0.8f);
  Color m_endColor = Color(0.1f, 0.1f, 0.1f, 0.0f);
  float m_minVertexDistance = 0.2f;
  bool m_emitting = true;

  bool emitting() const { return m_emitting; }
  void SetEmitting(bool e) { m_emitting = e; }
  void Clear() { m_points.clear(); }
  const std::vector<TrailPoint>& points() const { return m_points; }
  // Width and colour at `age01` of a point's life.
  float WidthAt(float age01) const { return m_startWidth + (m_endWidth - m_startWidth) * age01; }
  Color ColorAt(float age01) const;

  void OnCreate() override { m_points.reserve(128); }
  void OnLateFrame() override;

 private:
  std::vector<TrailPoint> m_points;
};

}  // namespace Platform
