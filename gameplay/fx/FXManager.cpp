/*
 * Carries out effect requests through the game services, the haptics layer, the camera shake and
 * the fade manager. Continuous vibration requests add up elapsed time and fire once per tick,
 * while a countdown routine rearms the throttle after a pause. Fades run through FadeManager and
 * then call a static one-shot action, which has to be set before the fade is asked for because a
 * fade may finish at once.
 */
#include "gameplay/fx/FXManager.h"

#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/fx/FadeEffects.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

void ScreenShakeHelper::OnEnable() {
  std::vector<ShakePreset> presets;
  // The three lists are read in parallel, so the shortest sets the count: lengths 3, 3 and 2 give
  // two presets.
  size_t n = std::min({m_amplitudes.size(), m_frequencies.size(), m_durations.size()});
  for (size_t i = 0; i < n; ++i) presets.push_back({m_amplitudes[i], m_frequencies[i], m_durations[i]});
  CameraShake::SetPresets(std::move(presets));
}

void ScreenShakeHelper::Play(int preset) { CameraShake::Request(preset, Time::timeAsDouble()); }

void FXManager::OnCreate() {
  Singleton::OnCreate();
  // A duplicate must stop here, before it recolours or hides the fade image.
  if (IsDuplicate()) return;
  if (FadeImage* img = m_fadeImg.get()) {
    if (!m_fadeColors.empty()) img->SetColor(m_fadeColors[0]);
    // The image stays off until a fade or the black screen turns it on.
    img->sceneObject().SetActive(false);
  }
}

void FXManager::OnDisable() {
  // Disabling stops the reset sequence: finish it here, as if the requests had paused long
  // enough, so the throttle does not stay active for good.
  if (m_currentVibrationResetTimer > 0) {
    m_currentVibrationResetTimer = 0;
    // A full tick of stored time lets the next continuous request vibrate at once.
    m_currentVibrationSpamTime = GameServices::Get().vibrationOnUpdateTick();
  }
}

void FXManager::LaunchVibration(HapticTypes type) {
  if (!GameServices::Get().isVibrationActive() || type == HapticTypes::None) return;
  // The cast goes by number, so the values of HapticTypes must match those of HapticPattern. None
  // has returned above.
  Haptics::Play(static_cast<HapticPattern>(static_cast<int>(type)));
}

void FXManager::LaunchVibrationOnUpdate(HapticTypes type) {
  if (!GameServices::Get().isVibrationActive()) return;
  m_currentVibrationSpamTime += Time::clock().deltaTime;
  CheckVibrationTime(type);
}

// The same throttle as the per-frame variant, but for callers in the fixed step, so it adds the
// fixed step's length. Both share one time counter.
void FXManager::LaunchVibrationOnFixedUpdate(HapticTypes type) {
  if (!GameServices::Get().isVibrationActive()) return;
  m_currentVibrationSpamTime += Time::fixedDeltaTime();
  CheckVibrationTime(type);
}

void FXManager::CheckVibrationTime(HapticTypes type) {
  const GameServices& s = GameServices::Get();
  float tick = s.vibrationOnUpdateTick();
  if (m_currentVibrationSpamTime >= tick) {
    // Subtracting the tick instead of zeroing keeps the remainder, so the average rate holds. With
    // a tick of 0.1 s and 0.12 s stored, one vibration fires and 0.02 s is left.
    m_currentVibrationSpamTime -= tick;
    LaunchVibration(type);
  }
  // A timer at or below zero means no countdown is under way, so one is started. Otherwise the
  // request only refills the timer, which puts the reset off for as long as requests keep coming.
  if (m_currentVibrationResetTimer <= 0) {
    m_currentVibrationResetTimer = s.vibrationOnUpdateResetTimer();
    StartRoutine(ResetVibration());
  } else {
    m_currentVibrationResetTimer = s.vibrationOnUpdateResetTimer();
  }
}

Routine FXManager::ResetVibration() {
  for (;;) {
    if (m_currentVibrationResetTimer > 0) {
      m_currentVibrationResetTimer -= Time::clock().deltaTime;
      co_await Wait::NextFrame();
    } else {
      m_currentVibrationResetTimer = 0;
      // The requests have paused for the whole reset time, so the next burst begins with a
      // vibration instead of waiting for a tick.
      m_currentVibrationSpamTime = GameServices::Get().vibrationOnUpdateTick();
      co_return;
    }
  }
}

void FXManager::SpawnSparksParticles(Vector3 position) {
  GameServices& s = GameServices::Get();
  SceneObject* car = s.playerCar();
  // The sparks are parented to the car when there is one, and otherwise have no parent.
  s.Instantiate(s.sparks(), car ? &car->transform() : nullptr, position, Quaternion::identity());
}

void FXManager::SpawnUpgradeParticles(int upgradeType, Vector3 position) {
  GameServices& s = GameServices::Get();
  SceneObject* car = s.playerCar();
  for (const UpgradeParticles& e : s.upgradeParticles())
    if (int(e.upgradeType) == upgradeType && !e.particles.empty())
      s.Instantiate(e.particles, car ? &car->transform() : nullptr, position, Quaternion::identity());
}

void FXManager::SpawnConffetiOnCameraPos() {
  GameServices& s = GameServices::Get();
  SceneObject* cam = s.mainCamera();
  s.InstantiateLocal(m_confettiPSPrefab, cam ? &cam->transform() : nullptr);
}

// Without a helper the request goes straight to the shake seam with the same preset number and
// clock.
void FXManager::ShakeScreen(int preset) {
  if (ScreenShakeHelper* h = m_screenShakeHelper.get())
    h->Play(preset);
  else
    CameraShake::Request(preset, Time::timeAsDouble());
}

void FXManager::FadeIn(float delay) {
  if (delay > 0)
    StartRoutine(DelayedFadeIn(delay));
  else
    StartFadeIn();
}

Routine FXManager::DelayedFadeIn(float delay) {
  co_await Wait::Seconds(delay);
  StartFadeIn();
}

void FXManager::StartFadeIn() {
  FadeManager::FadeIn(GameServices::Get().fadeTransitionDuration(), &FXManager::OnFadeInFinished, false);
}

void FXManager::OnFadeInFinished() {
  // Taken out before running: an action that queues the next one keeps it.
  auto action = std::move(onFadeInFinishedAction);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  onFadeInFinishedAction = nullptr;
  if (action) action();
}

void FXManager::FadeOut() {
  // The fade can outlast this manager, so the callback holds a Ref and looks it up again on
  // completion.
  Ref<FXManager> self = this;
  FadeManager::FadeOut(
      GameServices::Get().fadeTransitionDuration(),
      [self] {
        if (FXManager* fx = self.get())
          fx->OnFadeOutFinished();
        else {
          // With the manager gone there is no image to hide, but the static action still runs, so
          // the flow waiting on it goes on.
          auto action = std::move(onFadeOutFinishedAction);
          onFadeOutFinishedAction = nullptr;
          if (action) action();
        }
      },
      false);
}

void FXManager::OnFadeOutFinished() {
  // Hidden before the action runs, so an action that starts a new fade can turn the image on
  // again.
  if (FadeImage* img = m_fadeImg.get()) img->sceneObject().SetActive(false);
  auto action = std::move(onFadeOutFinishedAction);
  onFadeOutFinishedAction = nullptr;
  if (action) action();
}

void FXManager::ShowBlackScreen() { FadeManager::ShowBlackScreen(); }

}  // namespace Nubra
