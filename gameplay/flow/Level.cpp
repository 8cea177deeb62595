#include "gameplay/flow/Level.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"
#include "gameplay/camera/TPSCamFollower.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/host/EventsFile.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Console.h"

namespace Nubra {

using namespace Platform;

namespace {
// Before play the car's wheels do not carry it: it waits held in place for the start.
void HoldPlayer(Level& level, bool hold) {
  // A level without a car, or a car without a body, is left alone.
  SphereCarController* car = level.player.get();
  if (RigidBody* rb = car ? car->carRB() : nullptr) rb->SetKinematic(hold);
}
const GameSettings& Game() { return ApplicationManager::config().game; }
void SwitchTo(VirtualCamera* camera) {
  if (GameManager* gm = GameManager::Instance()) gm->SetCurrentVirtualCamera(camera);
}
}  // namespace

std::string Level::displayedName() {
  return "LEVEL " + std::to_string(ApplicationManager::datas().totalLevelDoneCount());
}

void Level::OnCreate() {
  CameraSettings::levelDebugCamIndex = debugCamIndex;
  // Goes through IncreaseThreatLevel, so each starting step is recorded and announced like one
  // earned by kills.
  for (int i = 0; i < Game().defaultThreatLevel; ++i) IncreaseThreatLevel();
  m_startSub = Listen(GameManager::onLevelStart, [this] { StartGame(); });
  m_endSub = Listen(GameManager::onLevelEnd, [this](bool won) { OnLevelEnd(won); });
  m_reviveSub = Listen(GameManager::onRevive, [this] { OnRevive(); });
  m_softSub = Listen(onSoftCurrencyCollected, [this] { OnSoftCurrencyCollected(); });
  m_keySub = Listen(onKeyCollected, [this] { OnKeyCollected(); });
  m_dieSub = Listen(onPeopleDie, [this] { OnPeopleDie(); });
}

void Level::OnDestroy() {
  // The callbacks hold this object's address, so they must be dropped before it is gone.
  m_startSub.Reset();
  m_endSub.Reset();
  m_reviveSub.Reset();
  m_softSub.Reset();
  m_keySub.Reset();
  m_dieSub.Reset();
}

void Level::OnStart() {
  // If the start event has already come, the car is not held again.
  HoldPlayer(*this, !wasStarted);
  SwitchTo(m_startVirtualCamera.get());
}

void Level::GainCurrency(int amount, Vector3 position, MoneyEarningType type) {
  switch (type) {
    case MoneyEarningType::Grab: softCurrencyCollectedGrab += amount; break;
    case MoneyEarningType::CarDestroyed: softCurrencyCollectedCar += amount; break;
    case MoneyEarningType::Kill: softCurrencyCollectedKill += amount; break;
  }
  // The total is raised along with the count for the source, before the events, so listeners read
  // the new sum.
  softCurrencyCollected += amount;
  onCurrencyUpdate.Invoke(amount);
  onMoneyEarned.Invoke(amount, position);
}

void Level::IncreaseThreatLevel() {
  ++threatLevel;
  EventsFile::Write("threat", {{"threatLevel", threatLevel}, {"peopleKilled", peopleKilled}});
  onIncreasedThreatLevel.Invoke(threatLevel);
}

// With first 5 and every 10, the threat leaves 0 at 5 kills and rises again at 15 and 25. The
// first step uses >=, so it is also taken when the count is already past the mark. An interval of
// zero or less is refused before the remainder, which would otherwise divide by zero.
bool Level::ThreatRisesAt(int kills, int threatBefore, int first, int every) {
  if (threatBefore == 0) return kills >= first;
  if (every <= 0) return false;
  return (kills - first) % every == 0;
}

void Level::OnPeopleDie() {
  int before = threatLevel;
  ++peopleKilled;
  int every = Game().nbOfKillToUpgradeThreat;
  if (before != 0 && every <= 0) {
    // Static, so the warning comes once per run rather than with each further kill.
    static bool warned = false;
    if (!warned) {
      warned = true;
      Console::Warning("Designer data: nbOfKillToUpgradeThreat is " + std::to_string(every) +
                       "; the threat level no longer rises after the first step");
    }
  }
  if (ThreatRisesAt(peopleKilled, before, Game().nbOfKillToUpgradeThreatFirst, every)) IncreaseThreatLevel();
}

// The money pickup's amount is paid like any other, so the HUD's counter and its flying
// bill show it too (the counter would otherwise show less than the level pays). It is a
// pickup grabbed on the street, so it counts with the grabs: the win summary's rows then
// add up to the level's total.
void Level::OnSoftCurrencyCollected() {
  const int amount = ApplicationManager::config().meta.softGainPerCollectible;
  softCurrencyCollected += amount;
  softCurrencyCollectedGrab += amount;
  ++grabs;
  SphereCarController* car = player.get();
  onCurrencyUpdate.Invoke(amount);
  onMoneyEarned.Invoke(amount, car ? car->position() : transform().position());
}
void Level::OnKeyCollected() { ++keyCollected; }

void Level::StartGame() {
  wasStarted = true;
  HoldPlayer(*this, false);
  SetGameVirtualCamera();
}

void Level::OnRevive() { SetGameVirtualCamera(); }
void Level::SetGameVirtualCamera() { SwitchTo(m_levelVirtualCamera.get()); }

void Level::OnLevelEnd(bool isWin) {
  SwitchTo(isWin ? m_levelWonVirtualCamera.get() : m_levelFailedVirtualCamera.get());
}

void Level::NextCam() {
  const size_t count = Game().camOffsetFromTargetDebug.size();
  // Without debug offsets there is nothing to cycle through.
  if (count == 0) return;
  const int length = int(count);
  // Brings an index outside the list back to the first offset.
  if (debugCamIndex < 0 || debugCamIndex >= length) debugCamIndex = 0;
  // Each call moves one step through the offsets and then the FPS camera. With three offsets the
  // order is 0, 1, 2, FPS, 0: at index 2 the first call only switches to FPS and returns, and the
  // next one restores the level camera and wraps the index to 0.
  if (debugCamIndex + 1 == length || m_fpsCam) {
    if (!m_fpsCam) {
      m_fpsCam = true;
      SwitchTo(m_FPSVirtualCamera.get());
      return;
    }
    m_fpsCam = false;
    SwitchTo(m_levelVirtualCamera.get());
  }
  debugCamIndex = (debugCamIndex + 1) % length;
  CameraSettings::levelDebugCamIndex = debugCamIndex;
}

}  // namespace Nubra
