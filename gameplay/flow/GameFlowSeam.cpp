/*
 * Gives gameplay code one access point to the running game. Get returns the object passed to
 * Install, or a shared default one. The base methods here answer from the application root once it
 * is initialised and from fixed values before that, so cars and effects also work in a scene
 * without the root. A subclass overrides what it knows and inherits the rest.
 */
#include "gameplay/flow/GameFlowSeam.h"

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"

#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

namespace {
// Returns a reference to the pointer, so Install and Uninstall can assign through it. Being local,
// it is initialised on first use, whatever order other statics start in.
GameServices*& Installed() {
  static GameServices* s = nullptr;
  return s;
}
}  // namespace

GameServices& GameServices::Get() {
  static GameServices defaults;
  // The answer changes with Install and Uninstall, so call this each time rather than keeping the
  // reference.
  return Installed() ? *Installed() : defaults;
}
// Ownership is not taken: the installed object must uninstall itself before it is destroyed.
// Installing null brings back the defaults.
void GameServices::Install(GameServices* s) { Installed() = s; }
void GameServices::Uninstall(GameServices* s) {
  // Clears the slot only for its current holder, so an old flow that ends after a new one was
  // installed does not remove the new one.
  if (Installed() == s) Installed() = nullptr;
}

// The application root, when it runs, knows the player and the configuration.
namespace {
bool App() { return ApplicationManager::isInitialized(); }
// Null until the root is initialised, which is why each getter below tests it before reading.
const GameConfig* Config() { return App() ? &ApplicationManager::config() : nullptr; }
}  // namespace

bool GameServices::isVibrationActive() const { return App() ? ApplicationManager::datas().isVibrationActive() : true; }
float GameServices::GetCurrentUpgradeValue(UpgradeType type) const {
  // The neutral 1 serves both uses in LifeHandler: a traffic car pays 2 × 1, and armour adds 1 to
  // the base life.
  return App() ? ApplicationManager::datas().GetCurrentUpgradeValue(type) : 1.0f;
}
float GameServices::GetUpgradeMaxValue(UpgradeType type) const {
  return App() ? ApplicationManager::datas().GetUpgradeMaxValue(type) : 1.0f;
}
float GameServices::vibrationOnUpdateTick() const {
  return Config() ? Config()->application.vibrationOnUpdateTick : 0.5f;
}
float GameServices::vibrationOnUpdateResetTimer() const {
  return Config() ? Config()->application.vibrationOnUpdateResetTimer : 1.0f;
}
float GameServices::fadeTransitionDuration() const { return Config() ? Config()->ui.fadeTransitionDuration : 0.5f; }
float GameServices::smoothAccelDuration() const { return Config() ? Config()->game.smoothAccelDuration : 4.0f; }
Vector3 GameServices::spawnOffsetOnRevive() const {
  return Config() ? Config()->game.spawnOffsetOnRevive : Vector3{0, 2, 0};
}
TemplateRef GameServices::currentCarModel() const {
  // An empty reference means no model is chosen; Instantiate turns it into null.
  return App() ? ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType::CAR).contentToLoad
               : TemplateRef{};
}
TemplateRef GameServices::wornWheels() const {
  return App() ? ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType::TYPE2).contentToLoad
               : TemplateRef{};
}
TemplateRef GameServices::wornTrail() const {
  return App() ? ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType::TYPE3).contentToLoad
               : TemplateRef{};
}
TemplateRef GameServices::sparks() const { return App() ? ApplicationManager::assets().sparks : TemplateRef{}; }
std::vector<UpgradeParticles> GameServices::upgradeParticles() const {
  return App() ? ApplicationManager::assets().upgradeParticles : std::vector<UpgradeParticles>{};
}

SceneObject* GameServices::playerCar() const {
  World* w = World::CurrentOrNull();
  // Searches by tag on each call and holds no pointer, so a replaced car is found, at the cost of
  // a lookup.
  return w ? w->FindWithTag("Player") : nullptr;
}

SceneObject* GameServices::mainCamera() const {
  if (App())
    if (SceneObject* cam = ApplicationManager::mainCamera()) return cam;
  // Also reached when the root runs but has no camera yet.
  World* w = World::CurrentOrNull();
  return w ? w->FindWithTag("MainCamera") : nullptr;
}

SceneObject* GameServices::Instantiate(const TemplateRef& ref, Transform* parent, Vector3 position,
                                       Quaternion rotation) {
  Host* host = Host::Instance();
  // Callers must handle null, which comes back for an empty reference or when no host exists.
  if (ref.empty() || !host) return nullptr;
  return host->templates().Instantiate(ref.id, parent, position, rotation, true);
}

SceneObject* GameServices::InstantiateLocal(const TemplateRef& ref, Transform* parent) {
  Host* host = Host::Instance();
  if (ref.empty() || !host) return nullptr;
  // Passes no position or rotation, leaving the placement under the parent to the library.
  return host->templates().Instantiate(ref.id, parent);
}

}  // namespace Nubra
