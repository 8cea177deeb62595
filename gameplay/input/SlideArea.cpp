/*
 * Tracks the fingers pressed inside a rectangle and turns their movement, or the input axes, into
 * one delta per frame. Pointer events fill pointerDelta as they arrive, and OnFrame moves it into
 * delta and clears it. Only fingers accepted by OnPointerDown take part in drags and releases.
 */
#include "gameplay/input/SlideArea.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

void SlideArea::OnEnable() {
  // Releases are not heard while disabled, so fingers from before must not be counted.
  m_touchCount = 0;
  m_down = Listen(Input::onPointerDown(), [this](const PointerEvent& e) { OnPointerDown(e); });
  m_move = Listen(Input::onPointerMove(), [this](const PointerEvent& e) { OnDrag(e); });
  m_up = Listen(Input::onPointerUp(), [this](const PointerEvent& e) { OnPointerUp(e); });
}

void SlideArea::OnDisable() {
  m_down.Reset();
  m_move.Reset();
  m_up.Reset();
}

void SlideArea::OnStart() {
  pointerDelta = {};
  delta = {};
}

bool SlideArea::Inside(Vector2 p) const {
  if (m_rect.z <= 0 || m_rect.w <= 0) return true;
  // The edges belong to the area.
  return p.x >= m_rect.x && p.y >= m_rect.y && p.x <= m_rect.x + m_rect.z && p.y <= m_rect.y + m_rect.w;
}

void SlideArea::UpdateTouch(Vector2 p) {
  Vector2 inRect{p.x - m_rect.x, p.y - m_rect.y};
  touchPosition = inRect * m_canvasScale;
  Vector2 screen = Input::screenSize();
  // With a scale of 1 and a screen 1000 pixels wide, x = 250 gives 0.5; the full width gives 2.
  touchPosRatio = {2.0f * touchPosition.x / screen.x, 2.0f * touchPosition.y / screen.y};
}

int SlideArea::FindPointer(int pointerId) const {
  // m_touchCount is public, so the array size is checked as well.
  for (int i = 0; i < m_touchCount && i < kMaxPointers; ++i)
    if (m_pointers[size_t(i)] == pointerId) return i;
  return -1;
}

void SlideArea::OnPointerDown(const PointerEvent& e) {
  if (!Inside(e.position) || FindPointer(e.pointerId) >= 0) return;
  if (m_touchCount >= kMaxPointers) return;
  m_pointers[size_t(m_touchCount)] = e.pointerId;
  m_touchCount += 1;
  UpdateTouch(e.position);
  pointerDelta = {};
  if (onPointerDownAction) onPointerDownAction();
}

void SlideArea::OnDrag(const PointerEvent& e) {
  if (FindPointer(e.pointerId) < 0) return;
  // Pixels become world units through the visible height, twice the orthographic size. With size 5
  // and a 1000-pixel-high screen, a 100-pixel drag gives 1 unit.
  pointerDelta = e.delta / Input::screenSize().y * 2.0f * m_orthographicSize;
  UpdateTouch(e.position);
  if (pointerDelta.x != 0 && onHorizontalSlideAction) onHorizontalSlideAction();
}

void SlideArea::OnPointerUp(const PointerEvent& e) {
  int i = FindPointer(e.pointerId);
  if (i < 0) return;
  int last = std::min(m_touchCount, kMaxPointers) - 1;
  // The last finger fills the gap, keeping the used slots contiguous: lifting 4 from {4, 7, 9}
  // leaves {9, 7}.
  m_pointers[size_t(i)] = m_pointers[size_t(last)];
  m_touchCount = last;
  pointerDelta = touchPosition = touchPosRatio = {};
}

void SlideArea::OnFrame() {
  float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
  // A non-zero axis takes precedence over the finger.
  if (h == 0 && v == 0) {
    if (pointerDelta != Vector2::zero()) {
      delta = {pointerDelta.x, horizontalOnly ? 0.0f : pointerDelta.y};
      // Consumed once, so a finger held still yields a zero delta on the next frame.
      pointerDelta = {};
    } else {
      delta = {};
    }
  } else {
    delta = Vector2{h, horizontalOnly ? 0.0f : v} * Time::deltaTime();
  }
}

}  // namespace Nubra
