#pragma once
// The lose popup's kill gauge: the player's kills counted up against the level's target,
// how many were missing, and the next world unlocked once the target was reached. A level
// whose target is 0 shows a full gauge (nothing missing) instead of dividing by zero.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace Platform

namespace Nubra {

class KillGauge : public Platform::Component {
 public:
  // Designer-set.
  Platform::Ref<Platform::RectTransform> m_killGauge;
  Platform::Ref<Platform::Image> m_KillGaugeSlider;  // a horizontally filled image, 0-1
  Platform::Ref<Platform::Text> m_requiredKillText;
  Platform::Ref<Platform::Text> m_nbrKillText;
  Platform::Ref<Platform::Text> m_missingText;
  Platform::Ref<Platform::Text> m_missingKillAmount;
  Platform::Ref<Platform::SceneObject> m_missingKillSkullCounter;
  Platform::Ref<Platform::SceneObject> m_lockImage;
  Platform::Ref<Platform::SceneObject> m_unlockImage;
  Platform::Ref<Platform::RectTransform> m_nextWorld;

  // What one step of the count shows for a displayed count c.
  struct Step {
    int shown = 0;     // c rounded, ties to even
    float slider = 0;  // 0-1
    int missing = 0;   // never below 0
  };
  static Step StepAt(float count, int killsNeeded);
  // Seconds of the count-up: the share of the target reached times 3, within [0.5, 3].
  static float CountDuration(int killed, int killsNeeded);

  // Both read the current level's kills and target.
  void ResetValues();
  // The intro (0.75 s) then the count-up; `onComplete` when the count ends.
  void Play(std::function<void()> onComplete);
  // The same for given counts.
  void ResetValues(int killsNeeded);
  void Play(int killed, int killsNeeded, std::function<void()> onComplete);

  bool goalReached() const { return m_goal; }
  bool counting() const { return m_countTween.IsActive(); }

  void OnDestroy() override;

 private:
  void OnCountStep(float c);
  float m_count = 0;
  int m_killed = 0, m_needed = 0;
  bool m_goal = false;
  Platform::Tween m_countTween, m_introTween, m_worldPunch;
};

}  // namespace Nubra
