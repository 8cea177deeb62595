#pragma once
// The kill counter of the play screen: "kills/needed" of the current level, punched at
// each kill. The level counts a kill before the counter hears of it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Text;
}

namespace Nubra {

class KillCounter : public Platform::Component {
 public:
  Platform::Ref<Platform::Text> m_text;
  Platform::Ref<Platform::Text> m_shadow;  // always the same string

  void UpdateValue();

  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ShowCount();
  Platform::Tween m_punch;
  Platform::ScopedSubscription m_kill, m_start, m_loaded;
};

}  // namespace Nubra
