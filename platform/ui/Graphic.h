#pragma once
// Base of everything a canvas draws (images, texts). A graphic fills a mesh sink with
// triangles in its rect transform's local space; the canvas maps them to the screen,
// applies the alpha of the canvas groups above and batches them into the 2D layer.
// A graphic that is a raycast target can receive the pointer, even when fully
// transparent (invisible blockers).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

// One batchable run of triangles: one texture, one clip rectangle.
struct UIDrawItem {
  const std::string* texture = nullptr;
  bool hasClip = false;
  ScreenRect clip;
  ScreenRect bounds;  // screen bounding box, for batching
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  uint32_t order = 0;
  int depth = 0;
};

// Where graphics put their triangles; points are in the graphic's local space.
class UIMeshSink {
 public:
  // Starts a new run with this texture ("" = plain white). The string must outlive the frame.
  void Begin(const std::string& texture);
  uint32_t AddVertex(Vector2 local, Vector2 uv, Color color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void AddQuad(const LocalRect& r, Vector4 uv, Color color);  // uv = (u0, v0, u1, v1)

  // Set by the canvas.
  void Reset();
  void SetContext(const Affine2D& localToScreen, bool hasClip, const ScreenRect& clip);
  std::vector<UIVertex>& vertices() { return m_vertices; }
  std::vector<uint32_t>& indices() { return m_indices; }
  std::vector<UIDrawItem>& items() { return m_items; }
  const std::vector<UIDrawItem>& items() const { return m_items; }

 private:
  std::vector<UIVertex> m_vertices;
  std::vector<uint32_t> m_indices;
  std::vector<UIDrawItem> m_items;
  Affine2D m_map;
  bool m_hasClip = false;
  ScreenRect m_clip;
};

class Graphic : public Component {
 public:
  Color m_color = Color::white();
  bool m_raycastTarget = true;

  Color color() const { return m_color; }
  void SetColor(Color c) { m_color = c; }
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // Run-time colour multiplier set by the selectable that uses this graphic as its look.
  Color tint() const { return m_tint; }
  void SetTint(Color c) { m_tint = c; }

  // Fills the sink with this graphic in `rect` (its local rectangle); `tint` is its colour
  // with the canvas groups' alpha applied; `pixelsPerUnit` is the canvas scale at it.
  virtual void Populate(UIMeshSink& sink, const LocalRect& rect, Color tint, float pixelsPerUnit) = 0;
  // Whether the point (local space) hits this graphic; the rectangle by default.
  virtual bool HitTest(const LocalRect& rect, Vector2 local) const { return rect.Contains(local); }

 private:
  Color m_tint = Color::white();
};

}  // namespace Platform
