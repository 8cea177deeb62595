/*
 * Drives a level from choice to result. The saved counters give an index, a coroutine swaps the
 * level object over two frames, and StartGame, LevelFailed, LevelWon and Revive then move the
 * state and raise the static events that the level listens to. The state changes before those
 * events go out, so a listener that asks for it gets the new one. Saved counters change at the
 * start of an attempt and on a win, and both save them at once. The GameServices answers are
 * forwarded to the loaded level, with neutral values while there is none.
 */
#include "gameplay/flow/GameManager.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/core/ApplicationManager.h"
#include "app/core/GameConfig.h"
#include "app/core/GameDatas.h"
#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/flow/Level.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "sdk/facade/QZSDK.h"

namespace Nubra {

using namespace Platform;
using Mireo::VidavIzudid::QZSDK;

namespace {
GameDatas& Datas() { return ApplicationManager::datas(); }
std::string Decimal(int v) { return std::to_string(v); }
}  // namespace

const std::vector<TemplateRef>& GameManager::levels() { return ApplicationManager::assets().gameLevels; }

void GameManager::OnCreate() {
  Singleton::OnCreate();
  // A duplicate leaves before installing, so the services stay with the first instance and
  // m_installed stays false here.
  if (IsDuplicate()) return;
  GameServices::Install(this);
  m_installed = true;
}

void GameManager::OnDestroy() {
  if (m_installed) GameServices::Uninstall(this);
  m_installed = false;
}

void GameManager::OnStart() {
  if (m_loadAtStart) SetTargetLevelAndLoadLevel();
}

void GameManager::SetGameState(GameState state) {
  // Setting the present state again raises no events. Otherwise exit listeners run while the old
  // state still holds, and enter listeners run after the change.
  if (state == m_gameState) return;
  GameState old = m_gameState;
  OnStateExit.Invoke(old);
  m_gameState = state;
  // The floating joystick appears anywhere on the screen only while playing.
  std::vector<Joystick*> sticks;
  world().FindObjectsOfType(sticks);
  for (Joystick* j : sticks) j->SetBackgroundAllowed(state == GameState::InGame);
  EventsFile::Write("game_state", {{"from", int(old)}, {"to", int(state)}});
  OnStateEnter.Invoke(state);
}

// While levels remain, the progression is the index. Past the end, the levels from k on repeat:
// with n 10, s 2, p 10 and post 9, the loop is 8 long, 9 % 8 is 1, and the result is level 3. A
// skip outside 1 to n - 1 counts as 0, which keeps the loop at least one long and the remainder
// defined.
int GameManager::TargetLevelIndex(int n, int p, int s, int post) {
  if (n <= 0) return 0;
  if (p < n) return p < 0 ? 0 : p;
  int k = s < n && s > 0 ? s : 0;
  int loop = n - k;
  int m = post % loop;
  // The remainder of a negative count is negative in C++; adding the loop length brings it back
  // into range.
  if (m < 0) m += loop;
  return k + m;
}

bool GameManager::SetTargetLevelAndLoadLevel() {
  if (m_inLoading || levels().empty()) return false;
  const GameDatas& d = Datas();
  int index =
      TargetLevelIndex(int(levels().size()), d.levelProgression(),
                       ApplicationManager::config().meta.onBoardingGameLevelToSkipCount, d.postGameLevelDoneCount());
  return LoadLevelWithIndex(index);
}

bool GameManager::LoadLevelWithIndex(int levelIndex) {
  // Two overlapping loads would leave two levels listening: every kill would count twice.
  if (m_inLoading || levels().empty() || levelIndex < 0) return false;
  // Set before the routine starts, so another request is refused from this moment until the
  // coroutine clears the flag.
  m_inLoading = true;
  StartRoutine(LoadLevelCoroutine(levelIndex));
  return true;
}

void GameManager::RemoveCurrentLevel() {
  if (SceneObject* o = m_currentLevelObject.get()) Destroy(o);
  m_currentLevelObject.reset();
  m_currentLevel.reset();
}

Routine GameManager::LoadLevelCoroutine(int levelIndex) {
  // The old level is removed and both references cleared a frame before the new one is built;
  // level() is null in between.
  RemoveCurrentLevel();
  co_await Wait::NextFrame();
  m_currentLevelIndex = levelIndex;
  // A new level: revives counted for "ads_watched_to_continue" are this level's only.
  m_currentLevelAdsWatchedToContinue = 0;
  const std::vector<TemplateRef>& all = levels();
  const TemplateRef& ref = all[size_t(levelIndex) % all.size()];
  SceneObject* object = Host::Instance() ? Host::Instance()->templates().Instantiate(ref.id) : nullptr;
  m_currentLevelObject = object;
  m_currentLevel = object ? object->GetComponent<Level>() : nullptr;
  // The load still completes without the component: the flag is cleared and the event raised, but
  // level() stays null.
  if (!m_currentLevel) Console::Error("Level template '" + ref.id + "' has no Level component");
  co_await Wait::NextFrame();
  // Cleared before onLevelLoaded, so a listener may ask for another load.
  m_inLoading = false;
  EventsFile::Write("level_loaded", {{"index", levelIndex}, {"template", ref.id}});
  onLevelLoaded.Invoke();
}

void GameManager::StartGame() {
  GameDatas& d = Datas();
  // The attempt is counted and saved before play begins, so a level that is left halfway still
  // counts as one.
  d.SetCurrentLevelAttemps(d.currentLevelAttemps() + 1);
  ApplicationManager::SaveGameDatas();
  int done = d.totalLevelDoneCount();
  QZSDK::SendEvent("level_start", {{"level_id", Decimal(done)}, {"attempt", Decimal(d.currentLevelAttemps())}});
  // The numbered events stop at 98, which keeps the number at two digits.
  if (done <= 98) QZSDK::SendEvent("level_" + TwoDigits(done) + "_start");
  SetGameState(GameState::InGame);
  onLevelStart.Invoke();
}

void GameManager::LevelFailed() {
  // A level ends once: whichever of failing and winning comes first blocks the other, until a
  // revive or a new start leaves EndGame.
  if (m_gameState == GameState::EndGame) return;
  SetGameState(GameState::EndGame);
  QZSDK::SendEvent("level_failed", {{"level_id", Decimal(Datas().totalLevelDoneCount())}});
  PlayHaptic(false);
  onLevelEnd.Invoke(false);
}

void GameManager::LevelWon() {
  if (m_gameState == GameState::EndGame) return;
  SetGameState(GameState::EndGame);
  GameDatas& d = Datas();
  // Read before IncreaseLevelDoneCount, which raises this count and resets the attempts; both
  // events below must carry the numbers of the level just played.
  int done = d.totalLevelDoneCount();
  QZSDK::SendEvent("level_complete", {{"level_id", Decimal(done)},
                                      {"attempt", Decimal(d.currentLevelAttemps())},
                                      {"ads_watched_to_continue", Decimal(m_currentLevelAdsWatchedToContinue)}});
  if (done <= 98) QZSDK::SendEvent("level_" + TwoDigits(done) + "_completed");
  IncreaseLevelDoneCount();
  m_currentLevelAdsWatchedToContinue = 0;
  PlayHaptic(true);
  onLevelEnd.Invoke(true);
}

void GameManager::IncreaseLevelDoneCount() {
  GameDatas& d = Datas();
  Level* l = level();
  // Below the kill target only the total of games goes up; progression, attempts and keys stay as
  // they were.
  if (l && l->peopleKilled >= l->killsNeeded) {
    // A win on the level the progression points at moves it forward and restarts the loop count.
    // With 10 levels and a progression of 10, a replayed level 3 does not match, so the loop count
    // rises instead and TargetLevelIndex picks the next one.
    if (d.levelProgression() == m_currentLevelIndex) {
      d.SetLevelProgression(d.levelProgression() + 1);
      d.SetPostGameLevelDoneCount(0);
    } else {
      d.SetPostGameLevelDoneCount(d.postGameLevelDoneCount() + 1);
    }
    d.SetCurrentLevelAttemps(0);
    d.SetTotalLevelDoneCount(d.totalLevelDoneCount() + 1);
    // keysBanked keeps a second count of the same level from adding its keys again.
    if (!l->keysBanked && l->keyCollected > 0) {
      l->keysBanked = true;
      d.SetKeyCount(KeysAfterBanking(d.keyCount(), l->keyCollected));
      EventsFile::Write("keys", {{"keyCount", d.keyCount()}, {"found", l->keyCollected}, {"source", "level_done"}});
    }
  }
  d.SetTotalGameDoneCount(d.totalGameDoneCount() + 1);
  ApplicationManager::SaveGameDatas();
}

int GameManager::KeysAfterBanking(int savedKeys, int foundInLevel) {
  // Two saved keys and two found give 3, the slot limit; a negative find counts as zero. The sum
  // is made in 64 bits so that it cannot overflow before the clamp.
  return std::clamp(int64_t(savedKeys) + int64_t(std::max(0, foundInLevel)), int64_t(0), int64_t(kKeySlots));
}

void GameManager::Revive() {
  QZSDK::SendEvent("video_for_continue", {{"level_id", Decimal(Datas().totalLevelDoneCount())}});
  ++m_currentLevelAdsWatchedToContinue;
  // Leaving EndGame lets the level be failed or won again. The level object and its counters are
  // kept.
  SetGameState(GameState::InGame);
  onRevive.Invoke();
}

void GameManager::SetCurrentVirtualCamera(VirtualCamera* camera) {
  // The old camera is lowered first, so passing the current camera again still leaves it at 10.
  // Null leaves no camera raised by this manager.
  if (VirtualCamera* previous = m_currentVirtualCamera.get()) previous->SetPriority(0);
  m_currentVirtualCamera = camera;
  if (camera) camera->SetPriority(10);
}

void GameManager::SetCurrentVirtualCamera(VirtualCamera* camera, float blendTime) {
  // The blend time must be set before the switch, and it stays in force for later switches that
  // give none.
  if (CameraBrain* brain = m_cameraBrain.get()) brain->m_defaultBlend = blendTime;
  SetCurrentVirtualCamera(camera);
}

std::string GameManager::TwoDigits(int count) {
  char buf[16];
  // Pads with a zero, so 7 becomes "07"; a longer number is written in full, and the buffer fits
  // any 32-bit int.
  std::snprintf(buf, sizeof buf, "%02d", count);
  return buf;
}

void GameManager::PlayHaptic(bool success) {
  if (!isVibrationActive()) return;
  Haptics::Play(success ? HapticPattern::Success : HapticPattern::Failure);
}

Vector3 GameManager::currentChunkPosition() const {
  Level* l = level();
  ChunkManager* c = l ? l->chunkManager.get() : nullptr;
  return c ? c->curentChunkPos() : Vector3{};
}

void GameManager::GainCurrency(int amount, Vector3 position, MoneyEarningType type) {
  // Money earned while no level is loaded is dropped.
  if (Level* l = level()) l->GainCurrency(amount, position, type);
}

void GameManager::AddGrab() {
  if (Level* l = level()) ++l->grabs;
}

bool GameManager::levelWasStarted() const {
  Level* l = level();
  return l && l->wasStarted;
}

int GameManager::threatLevel() const {
  Level* l = level();
  return l ? l->threatLevel : 0;
}

void GameManager::CountCarDestroyed() {
  if (Level* l = level()) ++l->carDestroyed;
}

Platform::Transform* GameManager::levelTransform() const {
  Level* l = level();
  return l ? &l->transform() : nullptr;
}

}  // namespace Nubra
