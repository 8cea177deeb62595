/*
 * Turns raw pointer events into press, drag and click callbacks on UI components. A down event
 * lays out the canvases, raycasts, and stores the handlers it finds in a shared map keyed by
 * pointer id; moves and ups are then served from that entry without a new search for handlers.
 * Handlers are held as weak handles and looked up again before each callback, because an earlier
 * callback may have destroyed them.
 */
#include "platform/ui/EventSystem.h"

#include <map>

#include "platform/input/Input.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

namespace {
struct Press {
  Ref<Component> press;
  Ref<Component> drag;
  Vector2 down;
  Vector2 last;
  bool dragging = false;
  bool clickable = true;
};
std::map<int, Press>& Presses() {
  static std::map<int, Press> presses;
  return presses;
}
PointerHandler* AsHandler(const Ref<Component>& c) { return dynamic_cast<PointerHandler*>(c.get()); }

// The first components above (and on) the object that want presses and drags.
void FindHandlers(SceneObject& start, Press& p) {
  // Press and drag are settled separately on the way up: a button inside a scroll view can take
  // the press while the scroll view takes the drag.
  for (Transform* t = &start.transform(); t; t = t->parent()) {
    for (auto& c : t->sceneObject().components()) {
      if (c->isDestroying() || !c->enabled()) continue;
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h) continue;
      if (!p.press && h->WantsPress()) p.press = c.get();
      if (!p.drag && h->WantsDrag()) p.drag = c.get();
    }
    if (p.press && p.drag) return;
  }
}
}  // namespace

void UIEventSystem::LayoutAll() {
  Vector2 screen = Input::screenSize();
  for (Canvas* c : Canvas::all())
    if (c->isActiveAndEnabled()) c->UpdateLayout(screen);
}

Graphic* UIEventSystem::Raycast(Vector2 p) {
  const auto& canvases = Canvas::all();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->isActiveAndEnabled()) continue;
    if (Graphic* g = (*it)->Raycast(p)) return g;
  }
  return nullptr;
}

bool UIEventSystem::HandlePointer(const WindowPointer& e) {
  auto& presses = Presses();
  PointerEventData data;
  data.pointerId = e.id;
  data.position = e.position;
  if (e.phase == PointerPhase::Down) {
    LayoutAll();
    Graphic* hit = Raycast(e.position);
    // Nothing is stored for a miss, so the later moves and up of this pointer also return false.
    if (!hit) return false;
    Press p;
    p.down = p.last = e.position;
    FindHandlers(hit->sceneObject(), p);
    data.pressPosition = e.position;
    presses[e.id] = p;
    if (auto* h = AsHandler(p.press)) h->OnPointerDown(data);
    return true;
  }
  auto it = presses.find(e.id);
  if (it == presses.end()) return false;
  Press& p = it->second;
  data.pressPosition = p.down;
  data.delta = e.position - p.last;
  p.last = e.position;
  if (e.phase == PointerPhase::Move) {
    // A move of exactly 10 pixels is not yet a drag. The move that crosses the threshold sends
    // OnBeginDrag and then OnDrag with the same data.
    if (!p.dragging && p.drag && Vector2::Distance(e.position, p.down) > kDragThreshold) {
      p.dragging = true;
      p.clickable = false;  // a drag that started on a button in a scroll view is a scroll
      if (auto* h = AsHandler(p.drag)) h->OnBeginDrag(data);
    }
    if (p.dragging)
      if (auto* h = AsHandler(p.drag)) h->OnDrag(data);
    return true;
  }
  // Up.
  Press done = p;
  // The entry is copied and erased before any callback, so a handler may call Reset without
  // pulling the press from under this code.
  presses.erase(it);
  if (done.dragging)
    if (auto* h = AsHandler(done.drag)) h->OnEndDrag(data);
  if (auto* h = AsHandler(done.press)) {
    h->OnPointerUp(data);
    // OnPointerUp may have destroyed the component, so the handle is resolved again.
    h = AsHandler(done.press);
    if (h && done.clickable) {
      // Released over the pressed handler (or something below it).
      LayoutAll();
      Graphic* over = Raycast(e.position);
      bool inside = false;
      // Climbs from the graphic now under the pointer; reaching the pressed object means the
      // release was on it or on a descendant.
      if (over)
        for (Transform* t = &over->sceneObject().transform(); t && !inside; t = t->parent())
          inside = &t->sceneObject() == &done.press->sceneObject();
      if (inside) h->OnPointerClick(data);
    }
  }
  return true;
}

void UIEventSystem::Reset() { Presses().clear(); }

}  // namespace Platform
