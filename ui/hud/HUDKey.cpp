/*
 * Pops a key in or out by scaling its transform, with particles on an animated show. One tween
 * handle serves both directions and is killed before each change, so a show and a hide do not
 * compete for the scale.
 */
#include "ui/hud/HUDKey.h"

#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

using namespace Platform;

void HUDKey::SetVisible(bool visible, bool instant) {
  // Stored before the null check, so visible() reports the request even without a key image.
  m_visible = visible;
  RectTransform* key = m_keyImg.get();
  if (!key) return;
  m_tween.Kill();
  if (instant) {
    key->transform().SetLocalScale(Vector3::one() * (visible ? 1.0f : 0.0f));
    return;
  }
  if (!visible) {
    m_tween = Tweens::Scale(key->transform(), 0.0f, 1.0f).SetEase(Ease::Linear);
    return;
  }
  if (ParticleSystem* ps = m_showPS.get()) ps->Play();
  m_tween = Tweens::Scale(key->transform(), 1.0f, 1.0f);
  if (m_keyCurve.empty())
    m_tween.SetEase(Ease::OutElastic);
  else
    m_tween.SetEase(m_keyCurve);
}

// Unlike an instant hide through SetVisible, this also stops the particles.
void HUDKey::ResetAll() {
  m_visible = false;
  m_tween.Kill();
  if (RectTransform* key = m_keyImg.get()) key->transform().SetLocalScale(Vector3::zero());
  if (ParticleSystem* ps = m_showPS.get()) ps->Stop();
}

}  // namespace Nubra
