/*
 * Drives full-screen fades from a static entry point down to a per-frame alpha animation.
 * FadeManager looks up the current effect and hands it the request. ImageFadeEffect sends both
 * directions through Run, which either finishes on the spot or starts the Animate routine. The
 * image and the running routine's handle are shared state, so a new request stops the old
 * animation first.
 */
#include "gameplay/fx/FadeEffects.h"

#include <algorithm>

#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

void BaseFadeEffect::FadeIn(float, std::function<void()> onComplete, bool) {
  if (onComplete) onComplete();
}
void BaseFadeEffect::FadeOut(float, std::function<void()> onComplete, bool) {
  if (onComplete) onComplete();
}

void ImageFadeEffect::ShowBlackScreen() {
  // A fade still running would overwrite the full alpha on its next frame.
  if (m_running) StopRoutine(m_running);
  if (FadeImage* img = m_image.get()) {
    img->sceneObject().SetActive(true);
    img->SetAlpha(1.0f);
  }
}

void ImageFadeEffect::FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  Run(0.0f, 1.0f, fadeTime, std::move(onComplete), blockRaycast);
}
void ImageFadeEffect::FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  // Starts from the present alpha, so fading out a half-visible image does not jump to black
  // first. The 1.0 is unused in effect, since Run finishes at once without an image.
  Run(m_image ? m_image->alpha() : 1.0f, 0.0f, fadeTime, std::move(onComplete), blockRaycast);
}

void ImageFadeEffect::Run(float from, float to, float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  if (m_running) StopRoutine(m_running);
  if (SceneObject* modal = m_blockModal.get()) modal->SetActive(blockRaycast);
  FadeImage* img = m_image.get();
  // Nothing can be animated without an image, a duration or an active component, so the end state
  // is set and the callback runs before this call returns.
  if (!img || fadeTime <= 0 || !isActiveAndEnabled()) {
    if (img) {
      img->sceneObject().SetActive(true);
      img->SetAlpha(to);
    }
    if (SceneObject* modal = m_blockModal.get()) modal->SetActive(false);
    if (onComplete) onComplete();
    return;
  }
  img->sceneObject().SetActive(true);
  img->SetAlpha(from);
  // The duration is above zero here, so Animate waits at least one frame, and the handle is stored
  // before Animate clears it.
  m_running = StartRoutine(Animate(from, to, fadeTime, std::move(onComplete)));
}

Routine ImageFadeEffect::Animate(float from, float to, float fadeTime, std::function<void()> onComplete) {
  float t = 0;
  while (t < fadeTime) {
    co_await Wait::NextFrame();
    t += Time::deltaTime();
    // Fading from 0.5 to 0 over 2 s gives 0.25 after 1 s. The min stops a long last frame from
    // overshooting the target.
    if (FadeImage* img = m_image.get()) img->SetAlpha(from + (to - from) * std::min(t / fadeTime, 1.0f));
  }
  if (SceneObject* modal = m_blockModal.get()) modal->SetActive(false);
  // Cleared before the callback, which may start another fade: clearing afterwards would lose the
  // new handle.
  m_running = {};
  if (onComplete) onComplete();
}

namespace {
BaseFadeEffect* Effect() {
  FadeManager* m = FadeManager::Instance();
  return m ? m->m_fadeEffect.get() : nullptr;
}
}  // namespace

void FadeManager::FadeIn(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  BaseFadeEffect* e = Effect();
  if (e)
    e->FadeIn(fadeTime, std::move(onComplete), blockRaycast);
  else if (onComplete)
    onComplete();
}
void FadeManager::FadeOut(float fadeTime, std::function<void()> onComplete, bool blockRaycast) {
  BaseFadeEffect* e = Effect();
  if (e)
    e->FadeOut(fadeTime, std::move(onComplete), blockRaycast);
  else if (onComplete)
    onComplete();
}
void FadeManager::ShowBlackScreen() {
  if (BaseFadeEffect* e = Effect()) e->ShowBlackScreen();
}

}  // namespace Nubra
