#pragma once
// Applies the visual theme of the people mode (sky and fog) whenever a level has loaded.
#include <string>
#include <vector>

#include "app/core/GameAssets.h"
#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Nubra {

// A sky the themes may name: gradient colours and a cloud texture.
struct SkyDefinition {
  std::string name;
  Platform::Color top{0.35f, 0.62f, 0.95f, 1.0f};
  Platform::Color horizon{0.85f, 0.92f, 1.0f, 1.0f};
  std::string texture = "builtin:clouds";
};

class ThemeManager : public Platform::Component {
 public:
  static inline Platform::Event<const ThemeProfile&> onSetupTheme;

  // Designer-set: the skies by name, and the fog distances.
  std::vector<SkyDefinition> m_skies;
  float m_fogStart = 60.0f;
  float m_fogEnd = 190.0f;

  void ApplyTheme(const ThemeProfile& theme);
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Platform::ScopedSubscription m_loadedSub;
};

}  // namespace Nubra
