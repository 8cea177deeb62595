#pragma once
// The layout of a UI object inside its parent's rectangle: anchors (fractions of the
// parent's rectangle), pivot, anchored position (pivot relative to the anchors) and size
// delta (size beyond the anchors' span). Scale and rotation are the object's transform
// (local scale, rotation about z), applied about the pivot, so the usual transform tweens
// animate UI too. Units are the canvas's reference units; the canvas maps them to pixels.
#include "platform/math/Vector2.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Affine2D.h"

namespace Platform {

// A rectangle in some local space: origin at its bottom-left corner, y up.
struct LocalRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};

class RectTransform : public Component {
 public:
  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_anchoredPosition;
  Vector2 m_sizeDelta{100, 100};

  Vector2 anchoredPosition() const { return m_anchoredPosition; }
  void SetAnchoredPosition(Vector2 p) { m_anchoredPosition = p; }
  Vector2 sizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(Vector2 s) { m_sizeDelta = s; }
  Vector2 anchorMin() const { return m_anchorMin; }
  Vector2 anchorMax() const { return m_anchorMax; }
  void SetAnchorMin(Vector2 a) { m_anchorMin = a; }
  void SetAnchorMax(Vector2 a) { m_anchorMax = a; }
  Vector2 pivot() const { return m_pivot; }
  void SetPivot(Vector2 p) { m_pivot = p; }
  // Stretches over the whole parent.
  void Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
  }

  // The rectangle in its own local space (pivot at the origin), as of the last layout.
  LocalRect rect() const { return m_rect; }
  // The size as of the last layout, in canvas units.
  Vector2 size() const { return {m_rect.width, m_rect.height}; }
  // Local space to screen pixels (bottom-left origin), as of the last layout.
  const Affine2D& localToScreen() const { return m_localToScreen; }
  // The screen-space bounding box of the rectangle.
  ScreenRect screenRect() const;
  Vector2 screenCenter() const { return m_localToScreen.Apply(m_rect.center()); }
  bool ContainsScreenPoint(Vector2 p) const { return m_rect.Contains(m_localToScreen.Inverse().Apply(p)); }
  // Frame count of the last layout that reached this object (0 = never laid out).
  int64_t layoutFrame() const { return m_layoutFrame; }

  // Places this rectangle inside the parent's local rectangle, under the parent's map.
  void Layout(const LocalRect& parentRect, const Affine2D& parentToScreen, int64_t frame);

 private:
  LocalRect m_rect;
  Affine2D m_localToScreen;
  int64_t m_layoutFrame = 0;
};

}  // namespace Platform
