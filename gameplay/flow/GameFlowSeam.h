#pragma once
// The little of the game flow and saved data that the cars and effects need, until the
// level lifecycle exists. Notifications are static events that the game flow raises; what
// the car reads or asks of the game goes through GameServices, whose defaults stand for a
// fresh player (upgrade value 1 + level, vibration on, the configured timings).
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Event.h"
#include "platform/templates/FieldCodec.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Nubra {

enum class GameState { InMenu = 0, InShop = 1, InGame = 2, InFinisher = 3, EndGame = 4 };
enum class UpgradeType { Weapon = 0, Armour = 1, MoneyEarning = 2 };
enum class MoneyEarningType { Kill = 0, CarDestroyed = 1, Grab = 2 };

struct GameFlowEvents {
  static Platform::Event<>& onLevelStart();
  static Platform::Event<bool>& onLevelEnd();  // won
  static Platform::Event<>& onRevive();
  static Platform::Event<GameState>& onGameStateChanged();
  // A content of this type was equipped (0 = car).
  static Platform::Event<int>& onEquipUnlockableContent();
};

struct UpgradeParticles {
  Platform::TemplateRef particles;
  int upgradeType = 0;
};

class GameServices {
 public:
  virtual ~GameServices() = default;
  // The installed services, else the defaults.
  static GameServices& Get();
  static void Install(GameServices* services);
  static void Uninstall(GameServices* services);

  virtual GameState state() const { return GameState::InMenu; }
  virtual bool isVibrationActive() const { return true; }
  virtual float GetCurrentUpgradeValue(UpgradeType) const { return 1.0f; }

  // Configuration values.
  virtual float vibrationOnUpdateTick() const { return 0.5f; }
  virtual float vibrationOnUpdateResetTimer() const { return 1.0f; }
  virtual float fadeTransitionDuration() const { return 0.5f; }
  virtual float smoothAccelDuration() const { return 4.0f; }
  virtual Platform::Vector3 spawnOffsetOnRevive() const { return {0, 2, 0}; }

  // Assets.
  virtual Platform::TemplateRef currentCarModel() const { return {}; }
  virtual Platform::TemplateRef sparks() const { return {}; }
  virtual std::vector<UpgradeParticles> upgradeParticles() const { return {}; }

  // The level.
  virtual Platform::SceneObject* playerCar() const;
  virtual Platform::SceneObject* mainCamera() const;
  virtual Platform::Vector3 currentChunkPosition() const { return {}; }
  virtual void GainCurrency(int /*amount*/, Platform::Vector3 /*position*/, MoneyEarningType) {}
  virtual void AddGrab() {}
  virtual void LevelFailed() {}

  // Builds a template (the host's library by default).
  virtual Platform::SceneObject* Instantiate(const Platform::TemplateRef& ref, Platform::Transform* parent,
                                             Platform::Vector3 position, Platform::Quaternion rotation);
  virtual Platform::SceneObject* InstantiateLocal(const Platform::TemplateRef& ref, Platform::Transform* parent);
};

}  // namespace Nubra
