#pragma once
// A scroll view: dragging moves the content inside the viewport (clipped by a rect mask on
// it), kept within the content's bounds. With paging, the release snaps to the nearest
// page (or the next one in the drag's direction when the drag was long enough), and pages
// can be asked for by index, as the shop pages through its tabs.
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

class ScrollRect : public Component, public PointerHandler {
 public:
  Ref<RectTransform> m_content;
  Ref<RectTransform> m_viewport;
  bool m_horizontal = true;
  bool m_vertical = false;
  bool m_paging = false;
  float m_pageSize = 0;  // along the scroll axis; 0: the viewport's size
  int m_pageCount = 1;
  float m_snapDuration = 0.25f;
  float m_pageSwipeThreshold = 0.15f;  // of a page: a shorter drag goes back

  Event<int> onPageChanged;

  int currentPage() const { return m_page; }
  // Scrolls to a page (clamped), animated unless instant.
  void GoToPage(int page, bool instant = false);
  Vector2 contentPosition() const { return m_content ? m_content->anchoredPosition() : Vector2{}; }

  bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnDestroy() override { m_snap.Kill(); }

 private:
  float PageSize() const;
  float PixelsPerUnit() const;
  Vector2 Clamp(Vector2 p) const;
  Vector2 m_dragStartContent;
  int m_page = 0;
  Tween m_snap;
};

}  // namespace Platform
