#pragma once
// The wanted level: a row of stars lit from the right by the police threat level.
#include <vector>

#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace Platform {
class RectTransform;
}

namespace Nubra {

class StarsCounter : public Platform::Component {
 public:
  // Designer-set: the children of the container are the stars, each with an image below it.
  Platform::Ref<Platform::RectTransform> m_starsContainer;
  Platform::Color m_greyedColor{0.35f, 0.37f, 0.45f, 0.85f};
  Platform::Color m_whiteColor = Platform::Color::white();

  // Star i counted from the last one is lit when i < amount.
  static bool Lit(int indexFromEnd, int amount) { return indexFromEnd < amount; }

  void OnIncreasedthreatLevel(int threatLevel);
  void SetGrey(int amount);
  int litStars() const { return m_lit; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  int m_lit = 0;
  std::vector<Platform::Tween> m_punches;
  Platform::ScopedSubscription m_threat;
};

}  // namespace Nubra
