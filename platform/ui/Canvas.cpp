/*
 * Walks a UI tree from its canvas down, turning nested rectangles into screen positions, pointer
 * targets and, when drawing, meshes batched by texture. UpdateLayout and Draw both start from a
 * root context scaled to the screen and run the same recursive Visit; only Draw has it fill the
 * mesh sink, whose runs Batch then orders into m_sorted for submission. Raycast reads the targets
 * left by whichever of the two ran last, so one of them has to come first. Enabled canvases sit in
 * one shared list, which all() sorts before handing it out.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"

namespace Platform {

namespace {
std::vector<Canvas*>& Live() {
  static std::vector<Canvas*> live;
  return live;
}
// Stable and allocation-free (std::stable_sort takes a buffer): the lists are short and
// mostly sorted already, so an insertion sort is the cheaper one here.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i) {
    T x = v[i];
    size_t j = i;
    while (j > 0 && less(x, v[j - 1])) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
}
// Strict comparisons: rectangles that only touch, such as 0 to 10 and 10 to 20, do not overlap and
// may share a depth in Batch.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
}  // namespace

float CanvasScaler::ScaleFor(Vector2 screen) const {
  // A zero or negative size has no logarithm; returning 1 also keeps the callers' division by the
  // scale defined.
  if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blend in log space so that a screen twice as wide and half as tall keeps the scale.
  float w = std::log2(screen.x / m_referenceResolution.x), h = std::log2(screen.y / m_referenceResolution.y);
  // With a 720 x 1280 reference, a 1440 x 1280 screen and a match of 0.5, w = 1 and h = 0, so the
  // result is 2^0.5, about 1.41.
  float t = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * t);
}

Canvas::~Canvas() { std::erase(Live(), this); }
void Canvas::OnEnable() {
  auto& live = Live();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}
void Canvas::OnDisable() { std::erase(Live(), this); }

const std::vector<Canvas*>& Canvas::all() {
  auto& live = Live();
  // Sorting at each call lets a changed m_sortOrder take effect without any notification; equal
  // orders keep their present sequence. Callers get the live list itself, so no canvas may be
  // enabled or disabled while they loop over it.
  InsertionSort(live, [](Canvas* a, Canvas* b) { return a->m_sortOrder < b->m_sortOrder; });
  return live;
}

void Canvas::UpdateLayout(Vector2 screen) {
  m_sink.Reset();
  m_targets.clear();
  auto* scaler = GetComponent<CanvasScaler>();
  m_scale = scaler ? scaler->ScaleFor(screen) : 1.0f;
  m_size = screen / m_scale;
  m_frame = Time::frameCount() + 1;
  Context root{{0, 0, m_size.x, m_size.y}, Affine2D::Scale({m_scale, m_scale}), 1.0f, true, true, false, {}};
  // The canvas's own rect transform always covers the screen.
  if (auto* rt = GetComponent<RectTransform>()) {
    rt->Stretch();
    rt->m_pivot = {0, 0};
  }
  Visit(transform(), root, false);
}

void Canvas::Draw(DrawList2D& list) {
  m_sink.Reset();
  m_targets.clear();
  auto* scaler = GetComponent<CanvasScaler>();
  Vector2 screen = list.screenSize;
  m_scale = scaler ? scaler->ScaleFor(screen) : 1.0f;
  m_size = screen / m_scale;
  m_frame = Time::frameCount() + 1;
  if (auto* rt = GetComponent<RectTransform>()) {
    rt->Stretch();
    rt->m_pivot = {0, 0};
  }
  Context root{{0, 0, m_size.x, m_size.y}, Affine2D::Scale({m_scale, m_scale}), 1.0f, true, true, false, {}};
  Visit(transform(), root, true);
  Batch();
  const auto& items = m_sink.items();
  const auto& v = m_sink.vertices();
  const auto& idx = m_sink.indices();
  for (uint32_t k : m_sorted) {
    const UIDrawItem& it = items[k];
    if (it.indexCount == 0) continue;
    if (it.hasClip) list.PushClip(it.clip);
    // Indices count from the run's own first vertex, so the vertex pointer is offset together with
    // the index pointer.
    list.AddMesh(v.data() + it.firstVertex, it.vertexCount, idx.data() + it.firstIndex, it.indexCount, *it.texture);
    if (it.hasClip) list.PopClip();
  }
}

// The context is a copy, so alpha, clip and input switches changed here reach this node's branch
// but not its siblings.
void Canvas::Visit(Transform& node, Context c, bool draw) {
  SceneObject& o = node.sceneObject();
  if (!o.activeSelf() || o.isDestroying()) return;
  LocalRect rect = c.parentRect;
  Affine2D map = c.parentMap;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (rt) {
    rt->Layout(c.parentRect, c.parentMap, m_frame);
    rect = rt->rect();
    map = rt->localToScreen();
  }
  if (auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
    c.alpha *= group->m_alpha;
    c.blocks = c.blocks && group->m_blocksRaycasts;
    c.interactable = c.interactable && group->m_interactable;
  }
  if (auto* sel = o.GetComponent<Selectable>()) sel->SetGroupsAllowInteraction(c.interactable);
  float ppu = map.yScale();
  // This scratch list is shared by the whole recursion and must be finished with before the
  // children are visited, as each of them clears it.
  m_graphics.clear();
  o.GetComponents(m_graphics);
  for (Graphic* g : m_graphics) {
    if (!g->enabled()) continue;
    // Listed ahead of the draw and alpha tests, so layout-only passes and fully transparent
    // graphics still yield targets.
    if (g->m_raycastTarget && c.blocks) m_targets.push_back({g, map.Inverse(), rect, c.hasClip, c.clip});
    if (!draw) continue;
    Color tint = g->m_color * g->tint();
    tint.a *= c.alpha;
    if (tint.a <= 0.001f) continue;
    m_sink.SetContext(map, c.hasClip, c.clip);
    g->Populate(m_sink, rect, tint, ppu);
  }
  // Applied after this node's own graphics, so a mask clips its descendants but not the object it
  // sits on. Nested masks can only shrink the clip.
  if (rt && o.GetComponent<RectMask>()) {
    ScreenRect r = rt->screenRect();
    c.clip = c.hasClip ? c.clip.Intersect(r) : r;
    c.hasClip = true;
  }
  // Runs before the children are visited, so whatever it sets on their rect transforms is used by
  // their Layout in this same pass.
  if (auto* layout = o.GetComponent<LayoutGroup>(); layout && layout->enabled()) layout->Arrange(rect);
  Context child = c;
  child.parentRect = rect;
  child.parentMap = map;
  // Both conditions matter: an invisible branch that still blocks raycasts has targets to list.
  if (c.alpha <= 0.001f && !c.blocks) return;  // nothing below can be seen or hit
  for (Transform* t : node.children()) Visit(*t, child, draw);
}

void Canvas::Batch() {
  // A run may join an earlier run of the same texture unless a run of another texture
  // drawn between them overlaps it: depth = 1 + the deepest overlapping run below of a
  // different texture (or the same depth for the same texture). Sorting by (depth,
  // texture, order) keeps every overlapping pair in order.
  auto& items = m_sink.items();
  // Earlier depths are final when item i reads them. Say item 0 uses texture A, item 1 uses B and
  // overlaps it, and item 2 uses A and overlaps neither: the depths are 0, 1, 0, the order becomes
  // 0, 2, 1, and both A runs end up adjacent.
  for (size_t i = 0; i < items.size(); ++i) {
    int depth = 0;
    UIDrawItem& a = items[i];
    for (size_t j = 0; j < i; ++j) {
      const UIDrawItem& b = items[j];
      if (b.indexCount == 0 || !Overlaps(a.bounds, b.bounds)) continue;
      bool same = *a.texture == *b.texture && a.hasClip == b.hasClip && (!a.hasClip || a.clip == b.clip);
      depth = std::max(depth, b.depth + (same ? 0 : 1));
    }
    a.depth = depth;
  }
  m_sorted.resize(items.size());
  for (uint32_t i = 0; i < m_sorted.size(); ++i) m_sorted[i] = i;
  InsertionSort(m_sorted, [&](uint32_t x, uint32_t y) {
    const UIDrawItem& a = items[x];
    const UIDrawItem& b = items[y];
    if (a.depth != b.depth) return a.depth < b.depth;
    if (*a.texture != *b.texture) return *a.texture < *b.texture;
    if (a.hasClip != b.hasClip) return !a.hasClip;
    if (a.hasClip && !(a.clip == b.clip)) {
      if (a.clip.x != b.clip.x) return a.clip.x < b.clip.x;
      return a.clip.y < b.clip.y;
    }
    return a.order < b.order;
  });
}

Graphic* Canvas::Raycast(Vector2 p) const {
  // Targets are stored in drawing order, so the reverse walk meets the topmost first. The clip is
  // tested in screen space, the graphic in its local space.
  for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
    if (it->hasClip && !it->clip.Contains(p)) continue;
    Vector2 local = it->screenToLocal.Apply(p);
    if (it->graphic->HitTest(it->rect, local)) return it->graphic;
  }
  return nullptr;
}

}  // namespace Platform
