/*
 * Creates the level's pedestrians and runs three routines over the shared list m_crowd: one adds
 * pedestrians at a fixed interval, one moves those that fell too far behind, and one updates their
 * animation. The starting crowd is made in OnStart; growth and the keep-near pass begin when
 * GameManager reports the level start. The list is only ever appended to, so an index into it
 * keeps meaning the same pedestrian.
 */
#include "gameplay/crowd/CrowdManager.h"

#include <nlohmann/json.hpp>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/People.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

namespace {
bool InGame() { return GameServices::Get().state() == GameState::InGame; }
}  // namespace

float CrowdManager::spawnRadius() const { return float(PlaySettings::Get().spawnRadius); }
float CrowdManager::respawnRadius() const { return float(PlaySettings::Get().respawnRadius); }

// Spreads the missing pedestrians evenly over the time: from 20 to 60 in 120 seconds gives one
// every 3 seconds.
float CrowdManager::GrowthInterval(int fullAmount, int startAmount, float fullCapacityTime) {
  if (fullAmount <= startAmount) return 0.0f;
  return fullCapacityTime / float(fullAmount - startAmount);
}

SphereCarController* CrowdManager::player() {
  // Looked up again on each call until a car is found, so calling this before the car exists does
  // no harm.
  if (!m_player)
    if (SceneObject* car = GameServices::Get().playerCar()) m_player = car->GetComponent<SphereCarController>();
  return m_player.get();
}

void CrowdManager::OnCreate() {
  Singleton::OnCreate();
  // A duplicate subscribes to nothing here and creates nobody in OnStart, so a second crowd never
  // runs beside the first.
  if (IsDuplicate()) return;
  m_zombie = PlaySettings::zombie();
  m_startKeepSub = Listen(GameManager::onLevelStart, [this] {
    KeepPeopleNear();
    IncreasePeople();
  });
  m_reviveSub = Listen(GameManager::onRevive, [this] { KeepPeopleNear(); });
}

void CrowdManager::OnStart() {
  if (IsDuplicate()) return;
  for (int i = 0; i < PlaySettings::Get().pedestrianStartAmount; ++i) InstantiatePeople();
  StartAnimationPass();
}

People* CrowdManager::InstantiatePeople() {
  const auto& templates = PlaySettings::People(m_zombie);
  if (templates.empty()) return nullptr;
  const TemplateRef& ref = templates[size_t(Random::Range(0, int(templates.size())))];
  SphereCarController* car = player();
  const Vector3 at = car ? car->position() : transform().position();
  SceneObject* o = GameServices::Get().Instantiate(ref, &transform(), at, Quaternion::identity());
  People* p = o ? o->GetComponent<People>() : nullptr;
  if (!p) return nullptr;
  // Placing the pedestrian now sets its placed flag, which keeps its own OnStart from choosing
  // another spot. Without a car, or within the respawn radius, RefreshPos leaves it where it is.
  p->RefreshPos();
  m_crowd.push_back(p);
  EventsFile::Write("pedestrian_created", {{"size", m_crowd.size()}, {"template", ref.id}});
  // A crowd that started empty animates from its first pedestrian on.
  if (!m_animationPass) StartAnimationPass();
  return p;
}

void CrowdManager::StartAnimationPass() {
  if (m_animationPass || m_crowd.empty()) return;
  m_animationPass = StartRoutine(AnimationCR());
}

void CrowdManager::KeepPeopleNear() {
  // Stops a pass still running from before, so that two never walk the crowd at once.
  if (m_keepNear) StopRoutine(m_keepNear);
  m_keepNear = {};
  if (m_crowd.empty()) return;
  m_keepNear = StartRoutine(KeepNearCR());
}

void CrowdManager::IncreasePeople() {
  const GameSettings& s = PlaySettings::Get();
  const float interval = GrowthInterval(s.pedestrianAmount, s.pedestrianStartAmount, s.pedestrianFullCapacityTime);
  if (m_growth) StopRoutine(m_growth);
  m_growth = {};
  if (interval <= 0) return;
  m_growth = StartRoutine(GrowthCR(interval));
}

Routine CrowdManager::GrowthCR(float interval) {
  for (;;) {
    co_await Wait::Seconds(interval);
    // Dead pedestrians count towards the size as well. If creation fails, the size stays the same
    // and the next interval tries again.
    if (int(m_crowd.size()) >= PlaySettings::Get().pedestrianAmount) break;
    InstantiatePeople();
  }
  m_growth = {};
}

// Refreshes a share of the crowd per frame. With a full amount of 90, every is 3 and the wait
// follows indices 0, 3, 6 and so on, three pedestrians per frame; below 30 it is 0 and the whole
// crowd is done in one frame. Index 0 always brings a wait, so the loop cannot spin within a
// frame. It ends when play stops, and a level start or revive starts it again.
Routine CrowdManager::KeepNearCR() {
  const int every = PlaySettings::Get().pedestrianAmount / 30;
  size_t i = 0;
  while (InGame() && !m_crowd.empty()) {
    if (People* p = m_crowd[i].get()) p->RefreshPos();
    if (BreaksAfter(i, every)) co_await Wait::NextFrame();
    // Wraps on the size as it is after the wait, so pedestrians added meanwhile join the same
    // sweep.
    i = (i + 1) % m_crowd.size();
  }
  m_keepNear = {};
}

// Works like KeepNearCR with a larger share, 15 per frame for a full amount of 90. It does not
// test the game state, so the crowd also moves before play starts and after it ends.
Routine CrowdManager::AnimationCR() {
  const int every = PlaySettings::Get().pedestrianAmount / 6;
  size_t i = 0;
  while (!m_crowd.empty()) {
    if (People* p = m_crowd[i].get()) p->UpdatePeople();
    if (BreaksAfter(i, every)) co_await Wait::NextFrame();
    i = (i + 1) % m_crowd.size();
  }
  m_animationPass = {};
}

}  // namespace Nubra
