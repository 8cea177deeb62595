#pragma once
// Automatic placement of the active children of an object: in a row, in a column or in
// a grid, with padding, spacing and child alignment. Children with a layout element that
// ignores layout are left alone; the others get their anchors, pivot, position and
// (unless the group leaves sizes alone) their size from the group, every layout.
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {

// Sizes a child asks of its layout group; -1 means no wish.
class LayoutElement : public Component {
 public:
  bool m_ignoreLayout = false;
  float m_minWidth = -1, m_minHeight = -1;
  float m_preferredWidth = -1, m_preferredHeight = -1;
  float m_flexibleWidth = -1, m_flexibleHeight = -1;
  void SetPreferredWidth(float w) { m_preferredWidth = w; }
  void SetPreferredHeight(float h) { m_preferredHeight = h; }
  void SetMinWidth(float w) { m_minWidth = w; }
};

enum class LayoutAxis { Horizontal = 0, Vertical = 1, Grid = 2 };

class LayoutGroup : public Component {
 public:
  LayoutAxis m_axis = LayoutAxis::Horizontal;
  Vector4 m_padding;  // left, bottom, right, top
  float m_spacing = 0;
  Vector2 m_gridSpacing;
  TextAnchor m_childAlignment = TextAnchor::UpperLeft;
  // Row/column: children fill the cross axis; along the axis each child takes its
  // preferred size (layout element, else its own size), flexible children share the rest.
  bool m_controlChildSize = true;
  bool m_expandCrossAxis = true;
  Vector2 m_cellSize{100, 100};  // grid
  int m_columns = 0;             // grid; 0 = as many as fit

  // Places the children inside `rect` (this object's local rectangle).
  void Arrange(const LocalRect& rect);
  // Size the children need along the axis, with padding and spacing (last Arrange).
  Vector2 contentSize() const { return m_content; }

 private:
  Vector2 m_content;
};

}  // namespace Platform
