/*
 * Fades a backdrop and scales a container to show or hide a popup. Enabling puts both in the
 * hidden state, then the show routine tweens them to the recorded backdrop colour and scale 1, and
 * the hide routine tweens them back before it ends the popup through OnHideFinished. Both tweens
 * are members so that a reset or the destruction can kill them.
 */
#include "ui/framework/AInfoPopup.h"

#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

void AInfoPopup::OnCreate() {
  // The backdrop's designer colour is read before the base creation hides the backdrop,
  // or the colour remembered would be the hidden one and the backdrop would never show.
  if (Image* modal = m_modalImg.get()) m_modalColor = modal->color();
  m_modalColorKnown = true;
  AClosablePopup::OnCreate();
}

void AInfoPopup::OnEnable() {
  AClosablePopup::OnEnable();
  ResetToHiddenValue();
}

void AInfoPopup::OnDestroy() {
  m_modalTween.Kill();
  m_containerTween.Kill();
  AClosablePopup::OnDestroy();
}

void AInfoPopup::ResetToHiddenValue() {
  // Before OnCreate has read the colour the backdrop would be given the default black, so nothing
  // is touched.
  if (!m_modalColorKnown) return;
  m_modalTween.Kill();
  m_containerTween.Kill();
  if (Image* modal = m_modalImg.get()) modal->SetColor(m_modalColor.WithAlpha(0));
  if (RectTransform* c = m_mainContainerRectTfm.get()) c->transform().SetLocalScale(Vector3::zero());
}

Routine AInfoPopup::ShowPopupCR(float delay, bool) {
  if (delay != 0) co_await Wait::Seconds(delay);
  if (Image* modal = m_modalImg.get()) {
    // The tween's callbacks hold a Ref and test it, since the image can go while the tween still
    // runs.
    Ref<Image> ref = modal;
    m_modalTween = Tweens::Colour([ref] { return ref ? ref->color() : Color::clear(); },
                                  [ref](Color c) {
                                    if (ref) ref->SetColor(c);
                                  },
                                  m_modalColor, 0.5f)
                       .SetLink(*modal);
  }
  if (RectTransform* c = m_mainContainerRectTfm.get()) {
    Tween t = Tweens::Scale(c->transform(), 1.0f, m_showDuration);
    if (!m_showCurve.empty()) t.SetEase(m_showCurve);
    m_containerTween = t;
  }
  if (ParticleSystem* ps = m_openPS.get()) {
    ps->Stop();
    ps->Play();
  }
  // Clicks are allowed as soon as the tweens start, not after m_showDuration.
  SetCanClick(true);
}

Routine AInfoPopup::HidePopupCR(float delay, bool) {
  SetCanClick(false);
  if (delay != 0) co_await Wait::Seconds(delay);
  m_modalTween.Kill();
  if (Image* modal = m_modalImg.get()) {
    Ref<Image> ref = modal;
    m_modalTween = Tweens::Colour([ref] { return ref ? ref->color() : Color::clear(); },
                                  [ref](Color c) {
                                    if (ref) ref->SetColor(c);
                                  },
                                  m_modalColor.WithAlpha(0), m_hideDuration)
                       .SetLink(*modal);
  }
  if (RectTransform* c = m_mainContainerRectTfm.get())
    m_containerTween = Tweens::Scale(c->transform(), 0.0f, m_hideDuration).SetEase(Ease::InQuad);
  // The tweens are not awaited; this wait matches their length. With a delay of 0.2 and
  // m_hideDuration 0.3, OnHideFinished runs after 0.5 s.
  co_await Wait::Seconds(m_hideDuration);
  OnHideFinished();
}

}  // namespace Nubra
