#pragma once
// The shared click sound. One live instance per scene: the first of a scene takes over
// from an instance of an earlier scene, a second one in the same scene destroys its own
// object, so after a scene reload the click plays through the new scene's source.
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Nubra {

class UISounds : public Platform::Component {
 public:
  Platform::Ref<Platform::AudioSource> m_clicSound;

  static UISounds* singleton() { return s_singleton.get(); }
  // Plays the click of the live instance, when one exists.
  static void PlayClickSound();

  void OnStart() override;

 private:
  static inline Platform::Ref<UISounds> s_singleton;
};

}  // namespace Nubra
