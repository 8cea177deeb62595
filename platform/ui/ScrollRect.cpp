/*
 * Moves a content rectangle with the pointer and, with paging, animates it to a page on release.
 * OnBeginDrag stores the starting position, OnDrag offsets it by the whole distance from the
 * press, and OnEndDrag picks a page for GoToPage. Sizes and scales come from the last layout.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Platform {

float ScrollRect::PixelsPerUnit() const {
  if (!m_content) return 1;
  float s = m_horizontal ? m_content->localToScreen().xScale() : m_content->localToScreen().yScale();
  // The content's own scale is not the scroll's: measure in its parent's units.
  Vector3 own = m_content->transform().localScale();
  // The content's position is in its parent's units: a screen scale of 3 with an own scale of 1.5
  // means 2 pixels per unit. The fallback of 1 avoids dividing by zero.
  float o = m_horizontal ? own.x : own.y;
  return o != 0 && s != 0 ? s / o : 1;
}

float ScrollRect::PageSize() const {
  if (m_pageSize > 0) return m_pageSize;
  RectTransform* v = m_viewport ? m_viewport.get() : GetComponent<RectTransform>();
  return v ? (m_horizontal ? v->size().x : v->size().y) : 1;
}

Vector2 ScrollRect::Clamp(Vector2 p) const {
  RectTransform* v = m_viewport ? m_viewport.get() : GetComponent<RectTransform>();
  if (!m_content || !v) return p;
  // Content is left/top-aligned: it moves from 0 to minus what overflows the viewport.
  float overflowX = std::max(0.0f, m_content->size().x - v->size().x);
  // Y points up, so raising the content reveals its lower part. Content 500 high in a viewport of
  // 300 moves from 0 to 200; content that fits stays at 0.
  float overflowY = std::max(0.0f, m_content->size().y - v->size().y);
  if (m_horizontal) p.x = std::clamp(p.x, -overflowX, 0.0f);
  if (m_vertical) p.y = std::clamp(p.y, 0.0f, overflowY);
  return p;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  // A running snap would keep writing the position during the drag.
  m_snap.Kill();
  m_dragStartContent = contentPosition();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!m_content) return;
  float k = PixelsPerUnit();
  Vector2 moved = (e.position - e.pressPosition) / k;
  Vector2 p = m_dragStartContent;
  if (m_horizontal) p.x += moved.x;
  if (m_vertical) p.y += moved.y;
  m_content->SetAnchoredPosition(Clamp(p));
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
  if (!m_paging || !m_content) return;
  float page = PageSize();
  float moved =
      (m_horizontal ? (e.position.x - e.pressPosition.x) : -(e.position.y - e.pressPosition.y)) / PixelsPerUnit();
  int target = m_page;
  // A drag turns one page at most, however long. With pages of 300 and a threshold of 0.15, 45
  // units are enough; a shorter drag returns to the current page.
  if (std::abs(moved) >= page * m_pageSwipeThreshold) target += moved < 0 ? 1 : -1;
  GoToPage(target, false);
}

void ScrollRect::GoToPage(int page, bool instant) {
  page = std::clamp(page, 0, std::max(0, m_pageCount - 1));
  bool changed = page != m_page;
  m_page = page;
  if (m_content) {
    float offset = float(page) * PageSize();
    Vector2 target = m_content->anchoredPosition();
    if (m_horizontal)
      target.x = -offset;
    else
      target.y = offset;
    m_snap.Kill();
    if (instant) {
      m_content->SetAnchoredPosition(target);
    } else {
      Ref<RectTransform> c = m_content;
      m_snap = Tweens::To<Vector2>([c] { return c ? c->anchoredPosition() : Vector2{}; },
                                   [c](Vector2 p) {
                                     if (c) c->SetAnchoredPosition(p);
                                   },
                                   target, m_snapDuration)
                   .SetEase(Ease::OutCubic)
                   .SetUnscaledTime()
                   .SetLink(*m_content);
    }
  }
  // Listeners run at once, while the snap may still be moving, and already see the new
  // currentPage().
  if (changed) onPageChanged.Invoke(page);
}

}  // namespace Platform
