#pragma once
// The win panel's item gauge: one step per won level toward an unlockable item. When the
// fill reaches its target it stores the saved fill and reports whether it completed.
// Completion is decided from the target of the fill, never from the running animation.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class ItemUnlockGauge : public Platform::Component {
 public:
  static inline Platform::Event<bool> onAnimationFinishAction;  // completed

  // Designer-set.
  float m_gaugeTimer = 1;
  Platform::Ref<Platform::RectTransform> m_parentRectTfm;
  Platform::Ref<Platform::RectTransform> m_gaugeRectTfm;  // the cover of the missing part
  float m_gaugeWidth = 180;                               // cover width when empty
  Platform::Ref<Platform::Image> m_innerGaugeRawImg;
  Platform::Ref<Platform::Text> m_completionPercentTxt;
  Platform::Ref<Platform::Image> m_perviewImg;
  std::vector<Platform::Ref<Platform::SceneObject>> m_notCompleteGOArray, m_completedGOArray;
  Platform::Ref<Platform::ParticleSystem> m_completePS;

  // "75%" for 0.75: the fill as a percentage in the float's general form.
  static std::string PercentText(float fill);
  // Whether a target fill completes the gauge (the steps are exact in float for 2, 4, 5, 8 levels;
  // a thirds' sum that lands a rounding step below 1 still completes).
  static bool Completes(float target) { return target >= 1.0f - 1e-5f; }

  void SetInstantInitValue(const std::string& sprite);
  void AnimateGauge();
  float currentProgression() const { return m_currentProgression; }
  float targetProgression() const { return m_targetProgression; }
  bool animating() const { return bool(m_fill); }

  void OnDestroy() override;

 private:
  Platform::Routine Fill();
  void SetCover(float fill);

  float m_currentProgression = 0, m_targetProgression = 0, m_gaugeInc = 0;
  Platform::Tween m_glowTween, m_coverTween, m_punch;
  Platform::RoutineHandle m_fill;
};

}  // namespace Nubra
