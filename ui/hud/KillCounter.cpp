#include "ui/hud/KillCounter.h"

#include <string>

#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace Nubra {

using namespace Platform;

// The counter must hear a kill after the level has counted it; a level made after the
// counter subscribed later, so the counter subscribes again behind each new level.
void KillCounter::OnStart() {
  m_kill = Listen(Level::onPeopleDie, [this] { UpdateValue(); });
  m_start = Listen(GameManager::onLevelStart, [this] { UpdateValue(); });
  m_loaded = Listen(GameManager::onLevelLoaded, [this] {
    m_kill = Listen(Level::onPeopleDie, [this] { UpdateValue(); });
    ShowCount();
  });
}

// Shown again (a revive, a new level) it reads the level's count at once.
void KillCounter::OnEnable() { ShowCount(); }

void KillCounter::ShowCount() {
  GameManager* gm = GameManager::Instance();
  Level* l = gm ? gm->level() : nullptr;
  if (!l) return;
  std::string s = std::to_string(l->peopleKilled) + "/" + std::to_string(l->killsNeeded);
  if (Text* t = m_text.get()) t->SetText(s);
  if (Text* t = m_shadow.get()) t->SetText(s);
}

void KillCounter::OnDestroy() {
  m_kill.Reset();
  m_start.Reset();
  m_loaded.Reset();
  m_punch.Kill();
}

void KillCounter::UpdateValue() {
  m_punch.Kill();
  Tweens::Kill(transform());
  transform().SetLocalScale(Vector3::one());
  m_punch = Tweens::PunchScale(transform(), Vector3(0.1f, 0.1f, 0.1f), 0.5f, 10, 1.0f);
  ShowCount();
}

}  // namespace Nubra
