/*
 * Collects the triangles of graphics into shared vertex and index buffers, cut into runs.
 * SetContext fixes the map and clip, Begin opens a run that captures the clip, and each vertex is
 * mapped to the screen as it is added, growing the run's bounds.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform {

void UIMeshSink::Reset() {
  m_vertices.clear();
  m_indices.clear();
  m_items.clear();
}

void UIMeshSink::SetContext(const Affine2D& localToScreen, bool hasClip, const ScreenRect& clip) {
  m_map = localToScreen;
  m_hasClip = hasClip;
  m_clip = clip;
}

void UIMeshSink::Begin(const std::string& texture) {
  static const std::string kWhite;
  UIDrawItem item;
  // Only the address is kept, so an empty name is replaced by a static string; the temporary
  // passed by AddVertex would not live long enough.
  item.texture = texture.empty() ? &kWhite : &texture;
  item.hasClip = m_hasClip;
  item.clip = m_clip;
  item.firstVertex = uint32_t(m_vertices.size());
  item.firstIndex = uint32_t(m_indices.size());
  item.order = uint32_t(m_items.size());
  // A negative width marks bounds that hold no vertex yet.
  item.bounds = {0, 0, -1, -1};
  m_items.push_back(item);
}

uint32_t UIMeshSink::AddVertex(Vector2 local, Vector2 uv, Color color) {
  if (m_items.empty()) Begin({});
  UIDrawItem& item = m_items.back();
  Vector2 p = m_map.Apply(local);
  UIVertex v;
  v.position = {p.x, p.y, 0};
  v.color = color;
  v.uv0 = uv;
  m_vertices.push_back(v);
  if (item.bounds.width < 0) {
    item.bounds = {p.x, p.y, 0, 0};
  } else {
    float x0 = std::min(item.bounds.x, p.x), y0 = std::min(item.bounds.y, p.y);
    float x1 = std::max(item.bounds.xMax(), p.x), y1 = std::max(item.bounds.yMax(), p.y);
    item.bounds = {x0, y0, x1 - x0, y1 - y0};
  }
  // The index is relative to this run, not to the whole buffer.
  return uint32_t(item.vertexCount++);
}

void UIMeshSink::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // Needs an open run, which adding the vertices first guarantees.
  UIDrawItem& item = m_items.back();
  m_indices.push_back(a);
  m_indices.push_back(b);
  m_indices.push_back(c);
  item.indexCount += 3;
}

void UIMeshSink::AddQuad(const LocalRect& r, Vector4 uv, Color color) {
  if (r.width <= 0 || r.height <= 0) return;
  uint32_t a = AddVertex({r.x, r.y}, {uv.x, uv.y}, color);
  uint32_t b = AddVertex({r.x, r.yMax()}, {uv.x, uv.w}, color);
  uint32_t c = AddVertex({r.xMax(), r.yMax()}, {uv.z, uv.w}, color);
  uint32_t d = AddVertex({r.xMax(), r.y}, {uv.z, uv.y}, color);
  AddTriangle(a, b, c);
  AddTriangle(c, d, a);
}

}  // namespace Platform
