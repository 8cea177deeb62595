#pragma once
// The scene's one place for haptics (with the throttle for requests made every frame),
// shared particle effects, screen shakes and fades.
#include <functional>
#include <vector>

#include "app/utility/Singleton.h"
#include "gameplay/fx/HapticTypes.h"
#include "platform/effects/CameraShake.h"
#include "platform/effects/FadeImage.h"
#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/templates/TemplateRef.h"

namespace Nubra {

// Plays numbered shake presets on the active virtual camera (through the shake seam).
class ScreenShakeHelper : public Platform::Component {
 public:
  std::vector<float> m_amplitudes{0.15f, 0.3f, 0.6f};
  std::vector<float> m_frequencies{18.0f, 20.0f, 22.0f};
  std::vector<float> m_durations{0.2f, 0.35f, 0.5f};
  void OnEnable() override;
  void Play(int preset);
};

// The scene's one effects manager (FXManager::Instance()); a second one destroys its object.
class FXManager : public Singleton<FXManager> {
 public:
  static inline std::function<void()> onFadeInFinishedAction;
  static inline std::function<void()> onFadeOutFinishedAction;

  Platform::TemplateRef m_confettiPSPrefab;
  Platform::Ref<Platform::FadeImage> m_fadeImg;
  std::vector<Platform::Color> m_fadeColors;
  Platform::Ref<ScreenShakeHelper> m_screenShakeHelper;
  float m_currentVibrationSpamTime = 0.0f;
  float m_currentVibrationResetTimer = 0.0f;

  void LaunchVibration(HapticTypes type);
  void LaunchVibrationOnUpdate(HapticTypes type);
  void LaunchVibrationOnFixedUpdate(HapticTypes type);
  void SpawnSparksParticles(Platform::Vector3 position);
  void SpawnUpgradeParticles(int upgradeType, Platform::Vector3 position);
  void SpawnConffetiOnCameraPos();
  void ShakeScreen(int shakePreset);
  void FadeIn(float delay);
  void FadeOut();
  void ShowBlackScreen();

  void OnCreate() override;
  void OnDisable() override;

 private:
  void CheckVibrationTime(HapticTypes type);
  Platform::Routine ResetVibration();
  Platform::Routine DelayedFadeIn(float delay);
  void StartFadeIn();
  static void OnFadeInFinished();
  void OnFadeOutFinished();
};

}  // namespace Nubra
