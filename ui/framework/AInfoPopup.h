/*
 * Declares a popup whose routines animate an image's colour and a container's scale. The image,
 * container and particle system may each be unset, and that part is then skipped.
 */
#pragma once
// A popup with a darkened backdrop and a container that scales in along a curve.
#include "platform/math/Color.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/AUIPopup.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class AInfoPopup : public AClosablePopup {
 public:
  Platform::Ref<Platform::Image> m_modalImg;
  Platform::Ref<Platform::RectTransform> m_mainContainerRectTfm;
  // An empty curve leaves the scale tween its default ease.
  Platform::Curve m_showCurve;
  Platform::Ref<Platform::ParticleSystem> m_openPS;

  // The backdrop's full colour as read in OnCreate, not the faded one the image may show at the
  // moment.
  Platform::Color modalColor() const { return m_modalColor; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  Platform::Routine ShowPopupCR(float delay, bool instant) override;
  Platform::Routine HidePopupCR(float delay, bool instant) override;

 private:
  Platform::Color m_modalColor = Platform::Color::black();
  bool m_modalColorKnown = false;
  Platform::Tween m_modalTween, m_containerTween;
};

}  // namespace Nubra
