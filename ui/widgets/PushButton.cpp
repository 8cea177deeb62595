/*
 * Turns presses, holds, clicks and video availability into the button's state and feedback. The
 * wish set by callers and the cached availability combine in clickable(); UpdateInteractableState
 * passes the result to the base button, and OnInteractableChange then adjusts loops, holding and
 * veil. Clicks from the base class and repeats from a hold meet in OnClick. The shining and
 * bouncing flags say that a loop is wanted, not that it runs, so a stopped loop can be rebuilt
 * from them. Press, click and idle animations scale the same transform, which is why a press stops
 * the idle loop first.
 */
#include <nlohmann/json.hpp>

#include "ui/widgets/PushButton.h"

#include "app/core/ApplicationManager.h"
#include "gameplay/visual/NubraImage.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "sdk/facade/QZSDK.h"
#include "ui/widgets/UISounds.h"

namespace Nubra {

using namespace Platform;
using Mireo::VidavIzudid::QZSDK;

// Null when no transform is assigned; callers then skip the scale animation and the rest of the
// button works as usual.
Transform* PushButton::AnimationTransform() const {
  return m_animationTransform ? &m_animationTransform->transform() : nullptr;
}

void PushButton::OnCreate() {
  Button::OnCreate();
  m_canvasGroup = GetComponent<CanvasGroup>();
}

// With ads switched off in the configuration an ad button hides itself and does not subscribe.
void PushButton::OnStart() {
  if (!m_adButton) return;
  if (!ApplicationManager::config().application.enableAds) {
    sceneObject().SetActive(false);
    return;
  }
  m_availability = Listen(ApplicationManager::onRewardedVideoAvailabilityChange,
                          [this](bool available) { OnRewardedVideoAvailabilityChange(available); });
}

// The subscription's callback holds this button's pointer, so it is dropped here.
void PushButton::OnDestroy() { m_availability.Reset(); }

void PushButton::OnEnable() {
  if (m_adButton) {
    UpdateIsAdAvailable();
    // Forced, because the state may be unchanged since the last activation while the loops, killed
    // on disable, still have to be rebuilt.
    UpdateInteractableState(true);
  } else {
    OnInteractableChange(interactable());
  }
  Button::OnEnable();
}

// The wanted-loop flags stay set, so OnEnable can start the loops again. The delayed starts are
// killed as well, or one could build a loop on a disabled button.
void PushButton::OnDisable() {
  if (clickable()) {
    StopShining();
    StopBouncing();
  }
  m_bounceStartDelaySequence.Kill();
  m_shineStartDelaySequence.Kill();
  EndHold();
  Button::OnDisable();
}

void PushButton::OnApplicationPause(bool paused) {
  // The release may not arrive once the application is in the background, and the hold would go on
  // repeating clicks after the return.
  if (paused) EndHold();
}

void PushButton::SetIsInteractable(bool v) {
  m_isInteractable = v;
  UpdateInteractableState(false);
}

void PushButton::SetAdButton(bool v) {
  m_adButton = v;
  if (v) UpdateIsAdAvailable();
  UpdateInteractableState(false);
}

void PushButton::UpdateIsAdAvailable() {
  // clickable() reads this cached answer, so it must be refreshed before the state is updated.
  m_isAdAvailable = ApplicationManager::CanWatchRewardedVideo(ApplicationManager::kAvailabilityPlacement);
}

// The event's value is ignored and availability is asked for again. An event that leaves
// clickable() as it was changes nothing, so the loops do not restart.
void PushButton::OnRewardedVideoAvailabilityChange(bool) {
  bool before = clickable();
  UpdateIsAdAvailable();
  if (clickable() != before) UpdateInteractableState(false);
}

void PushButton::UpdateInteractableState(bool force) {
  bool now = clickable();
  // Without this check a repeated call would restart the idle loops and notify the listener again.
  if (now == interactable() && !force) return;
  SetInteractable(now);
  OnInteractableChange(now);
}

void PushButton::OnInteractableChange(bool v) {
  if (onInteractableChangeAction) onInteractableChangeAction(v);
  if (!v) {
    if (m_isShining) StopShining();
    if (m_isBouncing) StopBouncing();
    // A loop may still be waiting for its start delay; stopping the loop alone would let it begin
    // on a button that can no longer be clicked.
    m_shineStartDelaySequence.Kill();
    m_bounceStartDelaySequence.Kill();
    EndHold();
  } else if (isActiveAndEnabled()) {
    if (m_isShining) StartShining();
    if (m_isBouncing) StartBouncing();
  }
  if (m_blackVeilUseNubraCanvas) {
    if (NubraCanvasGroup* g = m_blackVeilCanvas.get()) {
      // Grey-scale 1 marks the button as not clickable, 0 as clickable; veilShown reads the same
      // value back.
      g->grayscale = v ? 0.0f : 1.0f;
      g->Apply();
    }
  } else if (SceneObject* veil = m_blackVeilGameObject.get()) {
    veil->SetActive(!v);
  }
}

bool PushButton::veilShown() const {
  if (m_blackVeilUseNubraCanvas) return m_blackVeilCanvas && m_blackVeilCanvas->grayscale > 0;
  return m_blackVeilGameObject && m_blackVeilGameObject->activeSelf();
}

void PushButton::OnPointerDown(const PointerEventData& e) {
  m_isClicked = false;
  if (clickable() && IsInteractable()) {
    if (m_bounceOnClick) {
      if (Transform* t = AnimationTransform()) {
        // The idle punch scales the same transform and would fight the press animation.
        StopBouncing();
        m_bounceSequenceOnPointer.Kill();
        m_bounceSequenceOnPointer = Tweens::Scale(*t, 0.85f, 0.07f).SetEase(Ease::OutQuad);
      }
    }
    if (m_repeatOnHold) {
      m_isHolding = true;
      m_holdTimer = 0;
      // Starts full, so the first repeat comes on the first frame past the hold delay. With a
      // delay of 0.5 and a frequency of 0.1 that is at about 0.5 seconds, not 0.6.
      m_holdFrequencyTimer = m_holdFrequency;
    }
  }
  Button::OnPointerDown(e);
}

void PushButton::OnPointerUp(const PointerEventData& e) {
  EndHold();
  if (m_bounceOnClick) {
    // The press stopped the idle loop, so it is started again, after its usual delay.
    if (m_isBouncing && clickable()) StartBouncing();
    if (Transform* t = AnimationTransform()) {
      m_bounceSequenceOnPointer.Kill();
      TweenSequence s = Tweens::Sequence();
      // After a click the button swells to 1.1 before settling at 1; a press that made no click
      // goes straight back to 1.
      if (m_isClicked) s.Append(Tweens::Scale(*t, 1.1f, 0.07f).SetEase(Ease::OutQuad));
      s.Append(Tweens::Scale(*t, 1.0f, 0.07f).SetEase(Ease::OutQuad));
      s.SetLink(*this);
      m_bounceSequenceOnPointer = s;
    }
  }
  m_isClicked = false;
  Button::OnPointerUp(e);
}

// Does not check clickable() itself: it relies on the hold being ended when the button is
// released, disabled, paused or made unclickable.
void PushButton::OnFrame() {
  if (!m_repeatOnHold || !m_isHolding) return;
  float dt = Time::deltaTime();
  m_holdTimer += dt;
  if (m_holdTimer < m_holdDelay) return;
  m_holdFrequencyTimer += dt;
  if (m_holdFrequencyTimer > m_holdFrequency) {
    // Set to zero rather than reduced by the interval, so a long frame gives one click and no
    // burst of late ones.
    m_holdFrequencyTimer = 0;
    OnClick();
  }
}

// Each repeat of a hold passes through here too, with its own sound, analytics event and haptic.
// InvokeOnClick, by contrast, runs the subscribers alone.
void PushButton::OnClick() {
  m_isClicked = true;
  if (m_bounceOnClick) {
    if (Transform* t = AnimationTransform()) {
      m_bounceSequenceOnClick.Kill();
      m_bounceSequenceOnClick = Tweens::Sequence()
                                    .Append(Tweens::Scale(*t, 1.1f, 0.07f).SetEase(Ease::OutQuad))
                                    .Append(Tweens::Scale(*t, 1.0f, 0.07f).SetEase(Ease::OutQuad))
                                    .SetLink(*this);
    }
  }
  UISounds::PlayClickSound();
  onClick.Invoke();
  const std::string& name = sceneObject().name();
  QZSDK::SendEvent("button_clicked", {{"button_name", name}});
  EventsFile::Write("button_click", {{"button_name", name}});
  if (ApplicationManager::hapticsEnabled) Haptics::Play(HapticPattern::Selection);
  if (m_playPSOnClick)
    if (Platform::ParticleSystem* ps = m_clickParticles.get()) ps->Play();
}

// --- Idle loops ---------------------------------------------------------------------------

void PushButton::StartBouncing() {
  // Calling this twice restarts the delay instead of queuing two loops.
  m_bounceStartDelaySequence.Kill();
  m_bounceStartDelaySequence = Tweens::DelayedCall(m_bounceStartDelay, [this] { ActivateBouncing(); }).SetLink(*this);
}

void PushButton::ActivateBouncing() {
  // Ends an earlier loop and sets the scale to 1, so the punch starts from rest. With the default
  // times one cycle takes 0.4 + 2.0 = 2.4 seconds.
  StopBouncing();
  Transform* t = AnimationTransform();
  if (!t) return;
  m_bounceSequence = Tweens::Sequence()
                         .Append(Tweens::PunchScale(*t, Vector3(0.1f, 0.1f, 0.1f), m_bounceDuration, 10, 0.6f))
                         .AppendInterval(m_bouncePauseDuration)
                         .SetLoops(-1)
                         .SetLink(*this);
}

void PushButton::StopBouncing() {
  m_bounceSequence.Kill();
  if (Transform* t = AnimationTransform()) t->SetLocalScale(Vector3::one());
}

void PushButton::StartShining() {
  m_shineStartDelaySequence.Kill();
  m_shineStartDelaySequence = Tweens::DelayedCall(m_shineStartDelay, [this] { ActivateShining(); }).SetLink(*this);
}

void PushButton::ActivateShining() {
  Image* shine = m_shineImage.get();
  if (!shine) return;
  // Must run before the target is computed, because it moves the shine to its starting position,
  // which the target includes.
  StopShining();
  RectTransform* rt = shine->rectTransform();
  RectTransform* own = rectTransform();
  if (!rt) return;
  Ref<RectTransform> ref = rt;
  // A shine 100 wide with an equal sizeDelta starts at x = -50; on a button 300 wide the target is
  // 100 - 50 + 300 = 350.
  float target = rt->size().x + rt->anchoredPosition().x + (own ? own->size().x : 0.0f);
  m_shineSequence = Tweens::Sequence()
                        .Append(Tweens::To<float>([ref] { return ref ? ref->anchoredPosition().x : 0.0f; },
                                                  [ref](float x) {
                                                    if (ref) ref->SetAnchoredPosition({x, ref->anchoredPosition().y});
                                                  },
                                                  target, m_shineDuration)
                                    .SetEase(Ease::InOutQuad))
                        .AppendInterval(m_shinePauseDuration)
                        .SetLoops(-1)
                        .SetLink(*this);
}

void PushButton::StopShining() {
  m_shineSequence.Kill();
  if (Image* shine = m_shineImage.get())
    if (RectTransform* rt = shine->rectTransform()) rt->SetAnchoredPosition(rt->sizeDelta() * -0.5f);
}

// --- Looks --------------------------------------------------------------------------------

std::string PushButton::Text() const {
  for (auto& t : m_texts)
    if (t) return t->text();
  for (auto& t : m_tmps)
    if (t) return t->text();
  return {};
}

void PushButton::SetText(const std::string& text) {
  for (auto& t : m_texts)
    if (t) t->SetText(text);
  for (auto& t : m_tmps)
    if (t) t->SetText(text);
}

Color PushButton::textColor() const {
  for (auto& t : m_texts)
    if (t) return t->color();
  for (auto& t : m_tmps)
    if (t) return t->color();
  return Color::white();
}

void PushButton::SetTextColor(Color c) {
  for (auto& t : m_texts)
    if (t) t->SetColor(c);
  for (auto& t : m_tmps)
    if (t) t->SetColor(c);
}

std::string PushButton::icon() const {
  for (auto& i : m_icons)
    if (i) return i->sprite();
  return {};
}

void PushButton::SetIcon(const std::string& sprite) {
  for (auto& i : m_icons) {
    if (!i) continue;
    i->SetSprite(sprite);
    // An empty sprite name hides the icon object, and a later non-empty one shows it again.
    i->sceneObject().SetActive(!sprite.empty());
  }
}

Color PushButton::iconColor() const {
  for (auto& i : m_icons)
    if (i) return i->color();
  return Color::white();
}

void PushButton::SetIconColor(Color c) {
  for (auto& i : m_icons)
    if (i) i->SetColor(c);
}

// Fades the button's own canvas group and leaves clickability alone, whereas Hide and Show work on
// m_fadeGroup. All three share one tween, so the latest call replaces the one before.
void PushButton::Fade(float alpha, float time) {
  CanvasGroup* g = m_canvasGroup.get();
  if (!g) return;
  m_fadeTween.Kill();
  m_fadeTween = FadeAlpha(*g, alpha, time);
}

// Clicks are refused from the first moment, not from the end of the fade. Turning raycasts off
// keeps the fading group from catching touches.
void PushButton::Hide(float fadeTime) {
  m_isInteractable = false;
  UpdateInteractableState(false);
  if (CanvasGroup* g = m_fadeGroup.get()) {
    m_fadeTween.Kill();
    m_fadeTween = FadeAlpha(*g, 0.0f, fadeTime).SetEase(Ease::InSine);
    g->SetBlocksRaycasts(false);
  }
}

void PushButton::Show(float fadeTime) {
  // Replaces an earlier SetIsInteractable(false). An ad button still stays unclickable until a
  // video is available.
  m_isInteractable = true;
  UpdateInteractableState(false);
  if (CanvasGroup* g = m_fadeGroup.get()) {
    m_fadeTween.Kill();
    m_fadeTween = FadeAlpha(*g, 1.0f, fadeTime).SetEase(Ease::InSine);
    g->SetBlocksRaycasts(true);
  }
}

void PushButton::ShowNotification(const std::string& text) {
  if (SceneObject* p = m_notificationParent.get()) p->SetActive(true);
  if (Platform::Text* t = m_notificationText.get()) t->SetText(text);
}

void PushButton::HideNotification() {
  if (SceneObject* p = m_notificationParent.get()) p->SetActive(false);
}

void PushButton::SetSelected(bool selected) {
  if (SceneObject* s = m_selectedGameObject.get()) s->SetActive(selected);
}

void PushButton::LaunchUnlockAnimation() { StartRoutine(UnlockAnimation()); }

// The references are read again after each wait, since the objects may have gone meanwhile.
// Counted from the effect's appearance, the button becomes interactable at about 0.7 seconds,
// punches at 1.0, reports the finish at 1.25 and hides the effect at 1.5.
Routine PushButton::UnlockAnimation() {
  co_await Wait::NextFrame();
  if (SceneObject* fx = m_unlockFXGO.get()) fx->SetActive(true);
  co_await Wait::Seconds(0.7);
  if (Platform::ParticleSystem* ps = m_unlockPS.get()) ps->Play();
  m_isInteractable = true;
  UpdateInteractableState(false);
  co_await Wait::Seconds(0.3);
  Tweens::PunchScale(transform(), Vector3(0.2f, 0.2f, 0.2f), 0.3f, 3, 0.5f);
  co_await Wait::Seconds(0.25);
  if (onUnlockAnimationFinishedAction) onUnlockAnimationFinishedAction();
  co_await Wait::Seconds(0.25);
  if (SceneObject* fx = m_unlockFXGO.get()) fx->SetActive(false);
}

}  // namespace Nubra
