#pragma once
// What the cars and effects read of or ask of the game, below the game manager that
// answers it (the game manager's static events are in GameManager.h). The defaults read the
// application root (saved settings, upgrades, configuration, catalogue) once it runs, and
// otherwise stand for a fresh player with the default configuration.
#include <functional>
#include <string>
#include <vector>

#include "app/core/Enums.h"
#include "app/core/GameAssets.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Event.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Nubra {

enum class GameState { InMenu = 0, InShop = 1, InGame = 2, InFinisher = 3, EndGame = 4 };
enum class MoneyEarningType { Kill = 0, CarDestroyed = 1, Grab = 2 };

class GameServices {
 public:
  virtual ~GameServices() = default;
  // The installed services, else the defaults.
  static GameServices& Get();
  static void Install(GameServices* services);
  static void Uninstall(GameServices* services);

  virtual GameState state() const { return GameState::InMenu; }
  virtual bool isVibrationActive() const;
  virtual float GetCurrentUpgradeValue(UpgradeType type) const;
  virtual float GetUpgradeMaxValue(UpgradeType type) const;

  // Configuration values.
  virtual float vibrationOnUpdateTick() const;
  virtual float vibrationOnUpdateResetTimer() const;
  virtual float fadeTransitionDuration() const;
  virtual float smoothAccelDuration() const;
  virtual Platform::Vector3 spawnOffsetOnRevive() const;

  // Assets.
  virtual Platform::TemplateRef currentCarModel() const;
  // The player's worn wheel set (TYPE2 content) and trail (TYPE3); empty when none.
  virtual Platform::TemplateRef wornWheels() const;
  virtual Platform::TemplateRef wornTrail() const;
  virtual Platform::TemplateRef sparks() const;
  virtual std::vector<UpgradeParticles> upgradeParticles() const;

  // The level.
  virtual Platform::SceneObject* playerCar() const;
  virtual Platform::SceneObject* mainCamera() const;
  virtual Platform::Vector3 currentChunkPosition() const { return {}; }
  virtual void GainCurrency(int /*amount*/, Platform::Vector3 /*position*/, MoneyEarningType) {}
  virtual void AddGrab() {}
  virtual void LevelFailed() {}
  // The crowd, damage and police read and count these on the current level.
  virtual bool levelWasStarted() const { return true; }
  virtual int threatLevel() const { return 0; }
  virtual void CountCarDestroyed() {}
  virtual Platform::Transform* levelTransform() const { return nullptr; }

  // Builds a template (the host's library by default).
  virtual Platform::SceneObject* Instantiate(const Platform::TemplateRef& ref, Platform::Transform* parent,
                                             Platform::Vector3 position, Platform::Quaternion rotation);
  virtual Platform::SceneObject* InstantiateLocal(const Platform::TemplateRef& ref, Platform::Transform* parent);
};

}  // namespace Nubra
