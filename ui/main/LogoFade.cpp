/*
 * Animates a logo-shaped window to cover or reveal the screen, and hands over from the launch
 * cover once a level has loaded. Both fades go through Prepare, which activates the object and
 * stops the running tween, then set a starting size and tween it through SetIconSize. FadeIn
 * shrinks the window to 0, and FadeOut opens it to GetTargetScale and then deactivates the object.
 */
#include "ui/main/LogoFade.h"

#include <algorithm>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace Nubra {

using namespace Platform;

void LogoFade::OnCreate() {
  if (FadeManager* manager = FadeManager::instance()) manager->m_fadeEffect = this;
}

void LogoFade::OnStart() {
  // Idle until a fade asks for it (the launch cover hides the screen meanwhile).
  if (!m_tween.IsActive() && !m_prepared) sceneObject().SetActive(false);
}

// The larger side is used so that one size serves portrait and landscape: a ratio of 2 on a 1080
// by 1920 screen gives 3840.
float LogoFade::GetTargetScale() const {
  Vector2 screen = Input::screenSize();
  return ApplicationManager::config().ui.fadeScaleRatio * std::max(screen.x, screen.y);
}

void LogoFade::SetIconSize(float size) {
  m_size = size;
  if (LayoutElement* logo = m_logoLayoutElement.get()) {
    logo->m_preferredWidth = size;
    logo->m_preferredHeight = size;
  }
  // The middle row is as tall as the window.
  if (LayoutElement* row = m_midHorizontalLayoutElement.get()) row->m_preferredHeight = size;
}

void LogoFade::Prepare(bool blockRaycast) {
  // ShowBlackScreen starts no tween, so this flag is what keeps OnStart from deactivating a cover
  // requested before it ran.
  m_prepared = true;
  sceneObject().SetActive(true);
  if (LayoutElement* row = m_midHorizontalLayoutElement.get(); row && m_verticalRectTransform)
    row->m_minWidth = m_verticalRectTransform->size().x;
  // An earlier fade left running would keep overwriting the size that the caller sets next.
  m_tween.Kill();
  if (SceneObject* block = m_blockModal.get()) block->SetActive(blockRaycast);
}

void LogoFade::ShowBlackScreen() {
  Prepare(true);
  SetIconSize(0);
}

void LogoFade::FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  Prepare(blockRaycast);
  SetIconSize(GetTargetScale());
  Ref<LogoFade> self = this;
  m_tween = Tweens::To<float>([self] { return self ? self->iconSize() : 0.0f; },
                              [self](float s) {
                                if (self) self->SetIconSize(s);
                              },
                              0.0f, fadeTime)
                .SetEase(Ease::OutCubic)
                .SetLink(*this)
                .OnComplete([self, onComplete] {
                  // The handle is cleared before the callback, so a new fade started from inside
                  // the callback keeps its own handle.
                  if (self) self->m_tween = {};
                  if (onComplete) onComplete();
                });
}

void LogoFade::FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  Prepare(blockRaycast);
  SetIconSize(0);
  Ref<LogoFade> self = this;
  m_tween = Tweens::To<float>([self] { return self ? self->iconSize() : 0.0f; },
                              [self](float s) {
                                if (self) self->SetIconSize(s);
                              },
                              GetTargetScale(), fadeTime)
                .SetEase(Ease::InCirc)
                .SetLink(*this)
                .OnComplete([self, onComplete] {
                  if (onComplete) onComplete();
                  if (!self) return;
                  self->m_tween = {};
                  self->sceneObject().SetActive(false);
                });
}

void LaunchGameFade::OnCreate() {
  // Forces the cover opaque whatever alpha the image was given, so the scene stays hidden while it
  // loads.
  if (Image* img = m_img.get()) img->m_color.a = 1;
  m_levelLoaded = Listen(GameManager::onLevelLoaded, [this] { OnLevelLoaded(); });
}

void LaunchGameFade::OnLevelLoaded() {
  // Only the first loaded level lifts the launch cover; later ones must not trigger this opening
  // again.
  m_levelLoaded.Reset();
  // Clear, and no longer in the pointer's way (the fade effect covers the screen now).
  if (Image* img = m_img.get()) {
    img->SetColor(Color::clear());
    img->m_raycastTarget = false;
  }
  if (FXManager* fx = FXManager::Instance()) {
    // The closed logo cover takes over from the image just cleared, and FadeOut then opens it.
    fx->ShowBlackScreen();
    fx->FadeOut();
  }
}

}  // namespace Nubra
