/*
 * Runs a bare level cycle: starting, ending and reviving each set the state, write a record to the
 * events file and then raise the matching flow event, so listeners already read the new state.
 * OnCreate must come first, as it makes this object the one that GameServices::Get returns.
 * Upgrade queries answer from the local levels while m_ownPlayer is set, and from the base class
 * otherwise.
 */
#include "gameplay/drivetest/DriveTestFlow.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/host/EventsFile.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/World.h"

namespace Nubra {

using namespace Platform;

void DriveTestFlow::OnCreate() {
  // The first instance keeps current, while the services go to the latest one created.
  if (!current) current = this;
  GameServices::Install(this);
}

void DriveTestFlow::OnDestroy() {
  GameServices::Uninstall(this);
  if (current == this) current = nullptr;
}

void DriveTestFlow::OnStart() {
  if (m_startInGame) StartLevel();
}

void DriveTestFlow::SetState(GameState s) {
  m_state = s;
  std::vector<Joystick*> sticks;
  world().FindObjectsOfType(sticks);
  for (Joystick* j : sticks) j->SetBackgroundAllowed(s == GameState::InGame);
  GameFlowEvents::onGameStateChanged().Invoke(s);
}

void DriveTestFlow::StartLevel() {
  SetState(GameState::InGame);
  EventsFile::Write("level_start");
  GameFlowEvents::onLevelStart().Invoke();
}

void DriveTestFlow::EndLevel(bool won) {
  SetState(GameState::EndGame);
  EventsFile::Write("level_end", {{"won", won}});
  GameFlowEvents::onLevelEnd().Invoke(won);
}

void DriveTestFlow::Revive() {
  SetState(GameState::InGame);
  EventsFile::Write("revive");
  GameFlowEvents::onRevive().Invoke();
}

void DriveTestFlow::LevelFailed() {
  // Only a running level can fail: a second call finds EndGame and is not counted.
  if (m_state != GameState::InGame) return;
  ++levelsFailed;
  EndLevel(false);
}

void DriveTestFlow::SetUpgradeLevel(UpgradeType type, int level) {
  size_t i = size_t(type);
  // Grows the list to reach the type, with level 0 in the new slots.
  if (m_upgradeLevels.size() <= i) m_upgradeLevels.resize(i + 1, 0);
  m_upgradeLevels[i] = level < 0 ? 0 : level;
  m_ownPlayer = true;
}

float DriveTestFlow::GetCurrentUpgradeValue(UpgradeType type) const {
  if (!m_ownPlayer) return GameServices::GetCurrentUpgradeValue(type);
  size_t i = size_t(type);
  // Level 0 gives 1.0 and level 3 gives 4.0; a type beyond the list counts as level 0.
  return 1.0f + float(i < m_upgradeLevels.size() ? m_upgradeLevels[i] : 0);
}

std::vector<UpgradeParticles> DriveTestFlow::upgradeParticles() const {
  if (m_upgradeParticleTemplates.empty()) return GameServices::upgradeParticles();
  std::vector<UpgradeParticles> out;
  // Pairs the two lists by position and stops at the shorter one.
  for (size_t i = 0; i < m_upgradeParticleTemplates.size() && i < m_upgradeParticleTypes.size(); ++i)
    out.push_back({m_upgradeParticleTemplates[i], UpgradeType(m_upgradeParticleTypes[i])});
  return out;
}

void DriveTestFlow::GainCurrency(int amount, Vector3 position, MoneyEarningType type) {
  money += amount;
  EventsFile::Write("gain_currency", {{"amount", amount},
                                      {"kind", int(type)},
                                      {"total", money},
                                      {"x", position.x},
                                      {"y", position.y},
                                      {"z", position.z}});
}

}  // namespace Nubra
