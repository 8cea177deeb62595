#pragma once
// The root of a UI tree. Its scaler maps reference units to screen pixels (scale with the
// screen size, matching width or height, in between by m_matchWidthOrHeight), so a
// screen lays out alike at any resolution. Each layout places every rect transform below
// it; each draw fills the 2D layer with its graphics, batched by texture where the order
// of overlapping graphics allows it. Canvases draw by sort order (higher on top).
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

namespace Platform {

class Selectable;
class Transform;

class CanvasScaler : public Component {
 public:
  Vector2 m_referenceResolution{720, 1280};
  float m_matchWidthOrHeight = 0.5f;  // 0 = width, 1 = height
  // Pixels per reference unit on a screen of this size.
  float ScaleFor(Vector2 screen) const;
};

// A graphic that can take the pointer, as of the last layout (in drawing order).
struct RaycastTarget {
  Graphic* graphic = nullptr;
  Affine2D screenToLocal;
  LocalRect rect;
  bool hasClip = false;
  ScreenRect clip;
};

class Canvas : public Component {
 public:
  int m_sortOrder = 0;

  float scaleFactor() const { return m_scale; }
  // The canvas's size in reference units (last layout).
  Vector2 size() const { return m_size; }

  // Places every rect transform for a screen of this size and lists the raycast targets.
  void UpdateLayout(Vector2 screen);
  // Layout, then the graphics into the list (batched).
  void Draw(DrawList2D& list);
  const std::vector<RaycastTarget>& raycastTargets() const { return m_targets; }
  // The topmost raycast target under a screen point, or null.
  Graphic* Raycast(Vector2 screenPoint) const;
  // Draw runs of the last Draw (before the 2D layer merges neighbours).
  size_t drawItemCount() const { return m_sink.items().size(); }

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;
  // Live canvases by sort order (lowest first).
  static const std::vector<Canvas*>& all();

 private:
  struct Context {
    LocalRect parentRect;
    Affine2D parentMap;
    float alpha;
    bool blocks;
    bool interactable;
    bool hasClip;
    ScreenRect clip;
  };
  void Visit(Transform& node, Context context, bool draw);
  void Batch();

  float m_scale = 1;
  Vector2 m_size;
  int64_t m_frame = 0;
  UIMeshSink m_sink;
  std::vector<RaycastTarget> m_targets;
  std::vector<uint32_t> m_sorted;
  std::vector<Graphic*> m_graphics;  // scratch
};

}  // namespace Platform
