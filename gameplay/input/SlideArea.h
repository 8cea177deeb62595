#pragma once
// Turns finger slides over a screen rectangle into deltas (tutorial hints, shop preview).
#include <array>
#include <functional>

#include "app/utility/Singleton.h"
#include "platform/input/Input.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class SlideArea : public Platform::Component {
 public:
  SlideArea() : Component(Platform::Steps::Frame) {}

  std::function<void()> onPointerDownAction;
  std::function<void()> onHorizontalSlideAction;
  // The area as (x, y, width, height) in screen pixels; zero size covers the whole screen.
  Platform::Vector4 m_rect;
  float m_canvasScale = 1.0f;
  float m_orthographicSize = 5.0f;  // of the main camera, for world-unit drag steps
  bool horizontalOnly = true;
  Platform::Vector2 pointerDelta;
  Platform::Vector2 delta;
  int m_touchCount = 0;
  Platform::Vector2 touchPosition;
  Platform::Vector2 touchPosRatio;

  bool isMoving() const { return m_touchCount > 0; }
  bool moved() const { return delta.sqrMagnitude() >= 1e-10f; }

  void OnPointerDown(const Platform::PointerEvent& e);
  void OnDrag(const Platform::PointerEvent& e);
  void OnPointerUp(const Platform::PointerEvent& e);

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  bool Inside(Platform::Vector2 p) const;
  void UpdateTouch(Platform::Vector2 p);
  int FindPointer(int pointerId) const;
  Platform::ScopedSubscription m_down, m_move, m_up;
  // The fingers that pressed inside the area: only their drags and releases count, each once.
  static constexpr int kMaxPointers = 10;
  std::array<int, kMaxPointers> m_pointers{};
};

// The scene's one input manager; a second one destroys its object.
class InputManager : public Singleton<InputManager> {
 public:
  static InputManager* singleton() { return Instance(); }
  Platform::Ref<SlideArea> m_slideArea;
  float m_sensitivity = 1.0f;
  bool isMoving() const { return m_slideArea && m_slideArea->isMoving(); }
  void OnCreate() override { Singleton::OnCreate(); }
};

}  // namespace Nubra
