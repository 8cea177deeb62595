/*
 * Sets the render settings' sky and fog from the theme that the game configuration selects, each
 * time GameManager reports a loaded level. The theme names its sky, and ApplyTheme looks that name
 * up among the designer's skies. The cameras are initialised after the settings are in place, and
 * onSetupTheme fires last, so its listeners see the finished state.
 */
#include "gameplay/chunks/ThemeManager.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "gameplay/camera/NubraCamera.h"
#include "gameplay/flow/GameManager.h"
#include "platform/host/EventsFile.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Console.h"

namespace Nubra {

using namespace Platform;

void ThemeManager::OnCreate() {
  m_loadedSub = Listen(GameManager::onLevelLoaded, [this] {
    const ThemeProfile* theme = ApplicationManager::assets().theme(ApplicationManager::config());
    if (theme) ApplyTheme(*theme);
  });
}

void ThemeManager::OnDestroy() { m_loadedSub.Reset(); }

void ThemeManager::ApplyTheme(const ThemeProfile& theme) {
  RenderSettings& rs = RenderSettings::Current();
  const SkyDefinition* sky = nullptr;
  // The search runs to the end, so of two skies with the same name the later one wins.
  for (const SkyDefinition& s : m_skies)
    if (s.name == theme.skybox) sky = &s;
  if (sky) {
    auto material = std::make_shared<Material>("Skybox/Nubra");
    material->SetColor("_Color", sky->top);
    material->SetColor("_HorizonColor", sky->horizon);
    material->SetTexture("_MainTex", sky->texture);
    material->SetVector("_Tiling", {1, 1, 0, 0});
    rs.skybox = std::move(material);
  } else if (!theme.skybox.empty()) {
    // An unknown name leaves the current skybox in place; fog is still applied.
    Console::Warning("Theme sky '" + theme.skybox + "' is not among the theme manager's skies");
  }
  rs.fog = theme.enableFog;
  if (theme.enableFog) {
    // The colour comes from the theme, the distances from this component. With fog off, all three
    // keep their old values.
    rs.fogColor = theme.fogColor;
    rs.fogStart = m_fogStart;
    rs.fogEnd = m_fogEnd;
  }
  // The play camera keeps its own copy of the sky: hand it the new one.
  std::vector<NubraCamera*> cameras;
  world().FindObjectsOfType(cameras);
  for (NubraCamera* c : cameras) c->Initialise();
  EventsFile::Write("theme", {{"skybox", theme.skybox}, {"fog", theme.enableFog}});
  onSetupTheme.Invoke(theme);
}

}  // namespace Nubra
