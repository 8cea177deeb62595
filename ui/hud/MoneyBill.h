#pragma once
// A money bill flying from where money was earned (screen point) to the money counter's
// icon, along a designer speed curve; it lives for its animation length whatever the
// curve's end value. Bills from a pool go back to it instead of being destroyed.
#include <functional>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Curve.h"

namespace Platform {
class RectTransform;
}

namespace Nubra {

class MoneyBill : public Platform::Component {
 public:
  MoneyBill() : Component(Platform::Steps::Late) {}

  Platform::Ref<Platform::RectTransform> m_counter;
  Platform::Curve m_speedCurve = Platform::Curve::EaseInOut(0, 0, 1, 1);
  float m_animationLength = 1.0f;

  // Screen position (pixels, bottom-left origin) of the start, jittered within 100 units.
  void Init(Platform::Vector2 position, Platform::RectTransform* counter);
  // Called instead of destruction when the bill's time is up (a pool takes it back).
  std::function<void(MoneyBill&)> onFinished;

  Platform::Vector2 origin() const { return m_origin; }
  float duration() const { return m_duration; }
  // Screen position of the bill now.
  Platform::Vector2 screenPosition() const;
  // Where a bill is at a moment of its flight (screen space).
  static Platform::Vector2 PositionAt(Platform::Vector2 origin, Platform::Vector2 target, const Platform::Curve& curve,
                                      float elapsed, float length);

  void OnLateFrame() override;

 private:
  void PlaceAt(Platform::Vector2 screen);
  Platform::Vector2 m_origin;
  float m_duration = 0;
  bool m_flying = false;
};

}  // namespace Nubra
