#include "gameplay/flow/GameFlowSeam.h"

#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"

namespace Nubra {

using namespace Platform;

Event<>& GameFlowEvents::onLevelStart() {
  static Event<> e;
  return e;
}
Event<bool>& GameFlowEvents::onLevelEnd() {
  static Event<bool> e;
  return e;
}
Event<>& GameFlowEvents::onRevive() {
  static Event<> e;
  return e;
}
Event<GameState>& GameFlowEvents::onGameStateChanged() {
  static Event<GameState> e;
  return e;
}
Event<int>& GameFlowEvents::onEquipUnlockableContent() {
  static Event<int> e;
  return e;
}

namespace {
GameServices*& Installed() {
  static GameServices* s = nullptr;
  return s;
}
}  // namespace

GameServices& GameServices::Get() {
  static GameServices defaults;
  return Installed() ? *Installed() : defaults;
}
void GameServices::Install(GameServices* s) { Installed() = s; }
void GameServices::Uninstall(GameServices* s) {
  if (Installed() == s) Installed() = nullptr;
}

SceneObject* GameServices::playerCar() const {
  World* w = World::CurrentOrNull();
  return w ? w->FindWithTag("Player") : nullptr;
}

SceneObject* GameServices::mainCamera() const {
  World* w = World::CurrentOrNull();
  return w ? w->FindWithTag("MainCamera") : nullptr;
}

SceneObject* GameServices::Instantiate(const TemplateRef& ref, Transform* parent, Vector3 position,
                                       Quaternion rotation) {
  Host* host = Host::Instance();
  if (ref.empty() || !host) return nullptr;
  return host->templates().Instantiate(ref.id, parent, position, rotation, true);
}

SceneObject* GameServices::InstantiateLocal(const TemplateRef& ref, Transform* parent) {
  Host* host = Host::Instance();
  if (ref.empty() || !host) return nullptr;
  return host->templates().Instantiate(ref.id, parent);
}

}  // namespace Nubra
