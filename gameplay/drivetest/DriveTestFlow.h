#pragma once
// A minimal game flow for the drive test: holds the game state, the level's money and
// grabs and the upgrade levels, raises level start, end and revive, and answers the car
// and the effects through GameServices. The real level lifecycle replaces it.
#include <array>
#include <vector>

#include "gameplay/flow/GameFlowSeam.h"
#include "platform/runtime/Component.h"

namespace Nubra {

class DriveTestFlow : public Platform::Component, public GameServices {
 public:
  static inline DriveTestFlow* current = nullptr;

  bool m_startInGame = true;
  // Upgrade levels and the haptics switch of the drive test's own player, used when the
  // template or a scenario sets them; otherwise the saved player's (through the services).
  bool m_ownPlayer = false;
  std::vector<int> m_upgradeLevels{0, 0, 0};  // weapon, armour, money earning
  bool m_vibration = true;
  Platform::TemplateRef m_carModel;
  Platform::TemplateRef m_sparks;
  std::vector<Platform::TemplateRef> m_upgradeParticleTemplates;
  std::vector<int> m_upgradeParticleTypes;
  Platform::Vector3 m_chunkPosition;
  float m_smoothAccelDuration = 4.0f;

  int money = 0;
  int grabs = 0;
  int levelsFailed = 0;

  void StartLevel();
  void EndLevel(bool won);
  void Revive();
  void SetState(GameState s);
  void SetUpgradeLevel(UpgradeType type, int level);

  // GameServices.
  GameState state() const override { return m_state; }
  bool isVibrationActive() const override { return m_ownPlayer ? m_vibration : GameServices::isVibrationActive(); }
  float GetCurrentUpgradeValue(UpgradeType type) const override;
  float smoothAccelDuration() const override { return m_smoothAccelDuration; }
  Platform::TemplateRef currentCarModel() const override {
    return m_carModel.empty() ? GameServices::currentCarModel() : m_carModel;
  }
  Platform::TemplateRef sparks() const override { return m_sparks.empty() ? GameServices::sparks() : m_sparks; }
  std::vector<UpgradeParticles> upgradeParticles() const override;
  Platform::Vector3 currentChunkPosition() const override { return m_chunkPosition; }
  void GainCurrency(int amount, Platform::Vector3 position, MoneyEarningType type) override;
  void AddGrab() override { ++grabs; }
  void LevelFailed() override;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  GameState m_state = GameState::InMenu;
};

}  // namespace Nubra
