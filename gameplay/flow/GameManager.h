#pragma once
// The game-flow state machine of the main scene: picks the level to play from the saved
// progression, loads it over two frames, starts, fails, wins and revives it, moves the
// progression counters, sends the level analytics and switches the virtual cameras. Its
// static events are what every gameplay actor listens to.
#include <string>
#include <vector>

#include "app/utility/Singleton.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {
class Camera;
class CameraBrain;
class VirtualCamera;
}  // namespace Platform

namespace Nubra {

class Level;

class GameManager : public Singleton<GameManager>, public GameServices {
 public:
  GameManager() : Singleton(Platform::Steps::None) {}

  static inline Platform::Event<> onLevelLoaded;
  static inline Platform::Event<> onLevelStart;
  static inline Platform::Event<> onRevive;
  static inline Platform::Event<bool> onLevelEnd;  // won
  static inline Platform::Event<GameState> OnStateEnter;
  static inline Platform::Event<GameState> OnStateExit;

  // Designer-set.
  Platform::Ref<Platform::Camera> CurrentCam;
  Platform::Ref<Platform::CameraBrain> m_cameraBrain;
  bool m_loadAtStart = true;

  GameState gameState() const { return m_gameState; }
  void SetGameState(GameState state);
  Level* level() const { return m_currentLevel.get(); }
  int currentLevelIndex() const { return m_currentLevelIndex; }
  bool inLoading() const { return m_inLoading; }
  int adsWatchedToContinue() const { return m_currentLevelAdsWatchedToContinue; }
  Platform::VirtualCamera* currentVirtualCamera() const { return m_currentVirtualCamera.get(); }
  // The level templates (the catalogue's gameLevels).
  static const std::vector<Platform::TemplateRef>& levels();

  // The level to play: the progression while levels remain, then a loop over the levels
  // after the onboarding ones.
  static int TargetLevelIndex(int levelCount, int levelProgression, int onboardingSkip, int postGameLevelDoneCount);
  // Both return false (and load nothing) while a load runs or for a level that does not exist.
  bool SetTargetLevelAndLoadLevel();
  bool LoadLevelWithIndex(int levelIndex);
  void RemoveCurrentLevel();
  void StartGame();
  void LevelFailed() override;
  void LevelWon();
  // Counts the level's end; a level counted as done (its kill target reached) also banks
  // the keys found in it into the saved keys, once, up to the key slots.
  void IncreaseLevelDoneCount();
  static constexpr int kKeySlots = 3;
  static int KeysAfterBanking(int savedKeys, int foundInLevel);
  void Revive();
  void SetCurrentVirtualCamera(Platform::VirtualCamera* camera);
  void SetCurrentVirtualCamera(Platform::VirtualCamera* camera, float blendTime);

  // "00" .. "98": the count as used in the numbered level events.
  static std::string TwoDigits(int count);

  // GameServices.
  GameState state() const override { return m_gameState; }
  Platform::Vector3 currentChunkPosition() const override;
  void GainCurrency(int amount, Platform::Vector3 position, MoneyEarningType type) override;
  void AddGrab() override;
  bool levelWasStarted() const override;
  int threatLevel() const override;
  void CountCarDestroyed() override;
  Platform::Transform* levelTransform() const override;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Platform::Routine LoadLevelCoroutine(int levelIndex);
  void PlayHaptic(bool success);

  GameState m_gameState = GameState::InMenu;
  bool m_inLoading = false;
  bool m_installed = false;
  Platform::Ref<Level> m_currentLevel;
  Platform::Ref<Platform::SceneObject> m_currentLevelObject;
  int m_currentLevelIndex = 0;
  int m_currentLevelAdsWatchedToContinue = 0;
  Platform::Ref<Platform::VirtualCamera> m_currentVirtualCamera;
};

}  // namespace Nubra
