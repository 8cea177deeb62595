/*
 * Turns anchors, pivot, position and size delta into a rectangle around the pivot and a map from
 * it to the screen. Layout needs the parent's finished rectangle and map, so parents go first;
 * screenRect reads what the last Layout stored.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"

namespace Platform {

ScreenRect RectTransform::screenRect() const {
  Vector2 p[4] = {m_localToScreen.Apply({m_rect.x, m_rect.y}), m_localToScreen.Apply({m_rect.x, m_rect.yMax()}),
                  m_localToScreen.Apply({m_rect.xMax(), m_rect.yMax()}),
                  m_localToScreen.Apply({m_rect.xMax(), m_rect.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  // Rotation can make any corner the outermost one, so all four are compared.
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Layout(const LocalRect& parent, const Affine2D& parentToScreen, int64_t frame) {
  float ax0 = parent.x + parent.width * m_anchorMin.x, ax1 = parent.x + parent.width * m_anchorMax.x;
  float ay0 = parent.y + parent.height * m_anchorMin.y, ay1 = parent.y + parent.height * m_anchorMax.y;
  // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give a width of 180.
  float w = (ax1 - ax0) + m_sizeDelta.x, h = (ay1 - ay0) + m_sizeDelta.y;
  // Where the pivot lands in the parent's space.
  Vector2 pivotPos{ax0 + (ax1 - ax0) * m_pivot.x + m_anchoredPosition.x,
                   ay0 + (ay1 - ay0) * m_pivot.y + m_anchoredPosition.y};
  // The pivot is the local origin, so scaling and rotating leave it in place.
  m_rect = {-w * m_pivot.x, -h * m_pivot.y, w, h};
  const Transform& t = transform();
  Vector3 s = t.localScale();
  float angle = t.localEulerAngles().z;
  Affine2D local = Affine2D::Translate(pivotPos) * Affine2D::Rotate(angle) * Affine2D::Scale({s.x, s.y});
  m_localToScreen = parentToScreen * local;
  m_layoutFrame = frame;
}

}  // namespace Platform
