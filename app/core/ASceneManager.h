#pragma once
// Base of every scene's manager. At creation it registers with the application root; a
// scene opened without a root (started directly) loads the boot scene instead, so the
// game always boots the same way.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

class ASceneManager : public Platform::Component {
 public:
  using Platform::Component::Component;

  enum class Scene { InitScene = 0, MainScene = 1 };
  // The data scene that plays each role: the boot scene and the main scene.
  static const char* SceneName(Scene scene);

  // Raised by SetSceneReady(); subscribing is safe from any thread.
  static inline Platform::ConcurrentEvent<> onSceneReady;
  static void SetSceneReady() { onSceneReady.Invoke(); }

  void OnCreate() override;
  void OnStart() override {}
  virtual void OnQuit() {}

  // True when the creation step found no root and asked for the boot scene.
  bool redirectedToBoot() const { return m_redirectedToBoot; }

 protected:
  // The scene's UI manager learns its scene manager here (the main scene's manager binds
  // its designer-set UI manager).
  virtual void BindUIManager() {}

 private:
  bool m_redirectedToBoot = false;
};

}  // namespace Nubra
