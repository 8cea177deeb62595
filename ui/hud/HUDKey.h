#pragma once
// One key slot of the play screen: the key pops in (along a designer curve) when found.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"

namespace Platform {
class ParticleSystem;
class RectTransform;
}  // namespace Platform

namespace Nubra {

class HUDKey : public Platform::Component {
 public:
  Platform::Ref<Platform::RectTransform> m_keyImg;
  Platform::Ref<Platform::ParticleSystem> m_showPS;
  Platform::Curve m_keyCurve;  // empty: an overshooting ease

  void SetVisible(bool visible, bool instant);
  void ResetAll();
  bool visible() const { return m_visible; }

  void OnDestroy() override { m_tween.Kill(); }

 private:
  bool m_visible = false;
  Platform::Tween m_tween;
};

}  // namespace Nubra
