/*
 * Arranges an object's active children in a grid, row or column by writing their anchors, size
 * delta and anchored position. Arrange collects the children that take part, measures the block
 * they need and shifts it inside the padding by the alignment. The rectangles themselves come from
 * RectTransform::Layout, so a child must be laid out after its group is arranged.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace Platform {

namespace {
// A minimum raises a smaller preferred size: preferred 50 with minimum 80 gives 80. With neither
// set, the child's size delta counts, which Place overwrites in the same layout.
float Preferred(RectTransform& rt, LayoutElement* e, int axis) {
  if (e) {
    float p = axis == 0 ? e->m_preferredWidth : e->m_preferredHeight;
    float m = axis == 0 ? e->m_minWidth : e->m_minHeight;
    if (p >= 0) return std::max(p, m);
    if (m >= 0) return m;
  }
  return axis == 0 ? rt.m_sizeDelta.x : rt.m_sizeDelta.y;
}
float Flexible(LayoutElement* e, int axis) {
  if (!e) return 0;
  float f = axis == 0 ? e->m_flexibleWidth : e->m_flexibleHeight;
  return f > 0 ? f : 0;
}
// Puts a child's rectangle (x from the left, y from the top of the parent, sizes) in place.
void Place(RectTransform& rt, const LocalRect& parent, float x, float yFromTop, float w, float h) {
  // With both anchors on the parent's top-left corner, the size delta is the whole size. The
  // position is the pivot's: x 10, width 100 and pivot 0.5 give 60.
  rt.m_anchorMin = rt.m_anchorMax = {0, 1};
  rt.m_sizeDelta = {w, h};
  rt.m_anchoredPosition = {x + w * rt.m_pivot.x, -(yFromTop + h * (1 - rt.m_pivot.y))};
  (void)parent;
}
}  // namespace

void LayoutGroup::Arrange(const LocalRect& rect) {
  struct Child {
    RectTransform* rt;
    LayoutElement* element;
  };
  static thread_local std::vector<Child> children;
  children.clear();
  for (Transform* t : transform().children()) {
    SceneObject& o = t->sceneObject();
    if (!o.activeSelf() || o.isDestroying()) continue;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    auto* e = o.GetComponent<LayoutElement>();
    if (e && e->m_ignoreLayout) continue;
    children.push_back({rt, e});
  }
  float innerW = rect.width - m_padding.x - m_padding.z, innerH = rect.height - m_padding.y - m_padding.w;
  int column = int(m_childAlignment) % 3, row = int(m_childAlignment) / 3;
  // Free space may be negative; centred content then overflows equally on both sides.
  auto alignOffset = [](int slot, float free) { return slot == 0 ? 0 : slot == 1 ? free * 0.5f : free; };

  if (m_axis == LayoutAxis::Grid) {
    float cw = m_cellSize.x, ch = m_cellSize.y;
    // The added gap makes up for the one missing after the last column: width 320, cells 100 and
    // gaps 10 give 330 / 110 = 3.
    int cols =
        m_columns > 0 ? m_columns : std::max(1, int(std::floor((innerW + m_gridSpacing.x) / (cw + m_gridSpacing.x))));
    int n = int(children.size());
    int usedCols = std::min(cols, std::max(n, 1));
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    float blockW = usedCols * cw + (usedCols - 1) * m_gridSpacing.x;
    float blockH = rows * ch + std::max(0, rows - 1) * m_gridSpacing.y;
    m_content = {blockW + m_padding.x + m_padding.z, blockH + m_padding.y + m_padding.w};
    float x0 = m_padding.x + alignOffset(column, innerW - blockW), y0 = m_padding.w + alignOffset(row, innerH - blockH);
    for (int i = 0; i < n; ++i) {
      int cx = i % cols, cy = i / cols;
      Place(*children[size_t(i)].rt, rect, x0 + cx * (cw + m_gridSpacing.x), y0 + cy * (ch + m_gridSpacing.y), cw, ch);
    }
    return;
  }

  int axis = m_axis == LayoutAxis::Horizontal ? 0 : 1;
  float along = axis == 0 ? innerW : innerH, across = axis == 0 ? innerH : innerW;
  float total = 0, flexTotal = 0;
  for (Child& c : children) {
    total += Preferred(*c.rt, c.element, axis);
    flexTotal += Flexible(c.element, axis);
  }
  if (!children.empty()) total += m_spacing * float(children.size() - 1);
  // Only leftover space is shared. With 300 along the axis, sizes 50 and 100 and spacing 10, extra
  // is 140, and flexible weights 1 and 3 turn the sizes into 85 and 205.
  float extra = m_controlChildSize && flexTotal > 0 ? std::max(0.0f, along - total) : 0;
  float used = total + extra;
  float crossMax = 0;
  float pos = alignOffset(axis == 0 ? column : row, along - used);
  for (Child& c : children) {
    float size = Preferred(*c.rt, c.element, axis);
    if (flexTotal > 0) size += extra * Flexible(c.element, axis) / flexTotal;
    float cross = m_expandCrossAxis ? across : Preferred(*c.rt, c.element, 1 - axis);
    crossMax = std::max(crossMax, cross);
    float crossPos = alignOffset(axis == 0 ? row : column, across - cross);
    if (axis == 0)
      Place(*c.rt, rect, m_padding.x + pos, m_padding.w + crossPos, size, cross);
    else
      Place(*c.rt, rect, m_padding.x + crossPos, m_padding.w + pos, cross, size);
    pos += size + m_spacing;
  }
  m_content = axis == 0 ? Vector2{used + m_padding.x + m_padding.z, crossMax + m_padding.y + m_padding.w}
                        : Vector2{crossMax + m_padding.x + m_padding.z, used + m_padding.y + m_padding.w};
}

}  // namespace Platform
