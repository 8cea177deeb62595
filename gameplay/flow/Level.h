#pragma once
// The root of one playable level: its counters (kills, money by source, keys), the police
// threat level and its rule, the kill target, the player's car, the chunk manager and the
// level's virtual cameras.
#include <string>

#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class VirtualCamera;
}

namespace Nubra {

class SphereCarController;
class ChunkManager;
class WorldChunkInfo;
enum class MoneyEarningType;

class Level : public Platform::Component {
 public:
  static inline Platform::Event<int> onIncreasedThreatLevel;
  static inline Platform::Event<int, Platform::Vector3> onMoneyEarned;
  static inline Platform::Event<int> onCurrencyUpdate;
  // Raised by the pedestrians when one dies (the crowd raises it; scripts may too).
  static inline Platform::Event<> onPeopleDie;
  // Raised by the pickups.
  static inline Platform::Event<> onSoftCurrencyCollected;
  static inline Platform::Event<> onKeyCollected;

  // Designer-set.
  Platform::Ref<Platform::VirtualCamera> m_startVirtualCamera;
  Platform::Ref<Platform::VirtualCamera> m_levelVirtualCamera;
  Platform::Ref<Platform::VirtualCamera> m_levelWonVirtualCamera;
  Platform::Ref<Platform::VirtualCamera> m_levelFailedVirtualCamera;
  Platform::Ref<Platform::VirtualCamera> m_FPSVirtualCamera;
  Platform::Ref<SphereCarController> player;
  Platform::Ref<ChunkManager> chunkManager;
  Platform::Ref<WorldChunkInfo> worldChunkInfo;
  int killsNeeded = 300;
  float rescueAreaChanceByChunk = 0.0f;
  float blocusAreaChanceByChunk = 0.0f;

  // Counters.
  int threatLevel = 0;
  bool wasStarted = false;
  int debugCamIndex = 0;
  int softCurrencyCollectedKill = 0;
  int softCurrencyCollectedCar = 0;
  int softCurrencyCollectedGrab = 0;
  int softCurrencyCollected = 0;  // always the sum of the three sources above
  int keyCollected = 0;
  bool keysBanked = false;  // the keys found here reached the saved keys
  int peopleKilled = 0;
  int carDestroyed = 0;
  int grabs = 0;

  bool fpsCam() const { return m_fpsCam; }
  // "LEVEL " and the count of levels done.
  static std::string displayedName();

  void GainCurrency(int amount, Platform::Vector3 position, MoneyEarningType type);
  void IncreaseThreatLevel();
  // Kill counting and the threat rule: the first rise after `first` kills, then one every
  // `every` kills (no further rises when `every` is not positive).
  void OnPeopleDie();
  static bool ThreatRisesAt(int killsAfter, int threatBefore, int first, int every);
  void OnSoftCurrencyCollected();
  void OnKeyCollected();
  void StartGame();
  void OnRevive();
  void SetGameVirtualCamera();
  void OnLevelEnd(bool isWin);
  void NextCam();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  bool m_fpsCam = false;
  Platform::ScopedSubscription m_startSub, m_endSub, m_reviveSub, m_softSub, m_keySub, m_dieSub;
};

}  // namespace Nubra
