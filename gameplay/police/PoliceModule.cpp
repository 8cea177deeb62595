/*
 * Connects police and traffic to the host: the component types with their designer-set fields, two
 * scenario steps and a traffic snapshot. The steps act on the level loaded when they run, found
 * through CurrentLevel and Police, and report a bad argument or a missing level by throwing
 * std::invalid_argument. The snapshot leaves out what it does not find instead of throwing, so it
 * can be taken with no level loaded.
 */
#include "gameplay/police/PoliceModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/police/CopsCarManager.h"
#include "gameplay/police/Helicopter.h"
#include "gameplay/police/NpcCarFollower.h"
#include "gameplay/police/PoliceCarAgent.h"
#include "gameplay/police/PoliceCarFollower.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/SceneObject.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

void RegisterPoliceTypes(TypeRegistry& types) {
  // The registered strings are separate from the C++ names: renaming a member leaves its
  // registered name as it was.
  types.Register<CopsCarManager>("CopsCarManager")
      .Inherit<CarManager>("CarManager")
      .Field("m_helicopter", &CopsCarManager::m_helicopter)
      .Field("m_offset", &CopsCarManager::m_offset);
  types.Register<NpcCarManager>("NpcCarManager").Inherit<CarManager>("CarManager");
  types.Register<PoliceCarFollower>("PoliceCarFollower")
      .Inherit<AgentFollower>("AgentFollower")
      .Field("m_maxDist", &PoliceCarFollower::m_maxDist)
      .Field("m_bonusSpeed", &PoliceCarFollower::m_bonusSpeed)
      .Field("m_minBoost", &PoliceCarFollower::m_minBoost);
  types.Register<NpcCarFollower>("NpcCarFollower").Inherit<AgentFollower>("AgentFollower");
  types.Register<PoliceCarAgent>("PoliceCarAgent")
      .Field("m_target", &PoliceCarAgent::m_target)
      .Field("m_maxTargetForward", &PoliceCarAgent::m_maxTargetForward);
  types.Register<NpcCarAgent>("NpcCarAgent");
  types.Register<Helicopter>("Helicopter")
      .Field("m_topRotor", &Helicopter::m_topRotor)
      .Field("m_tailRotor", &Helicopter::m_tailRotor)
      .Field("m_rotationSpeed", &Helicopter::m_rotationSpeed)
      .Field("m_speed", &Helicopter::m_speed);
  types.Register<PoliceCarLights>("PoliceCarLights")
      .Field("m_redLights", &PoliceCarLights::m_redLights)
      .Field("m_blueLights", &PoliceCarLights::m_blueLights);
}

namespace {

Level& CurrentLevel() {
  GameManager* gm = GameManager::Instance();
  Level* l = gm ? gm->level() : nullptr;
  if (!l) throw std::invalid_argument("no level is loaded");
  return *l;
}

CopsCarManager& Police() {
  std::vector<CopsCarManager*> pools;
  CurrentLevel().sceneObject().GetComponentsInChildren(pools);
  if (pools.empty()) throw std::invalid_argument("the level has no police pool");
  // The first pool found is used when a level holds several.
  return *pools.front();
}

json TrafficSnapshot() {
  GameManager* gm = GameManager::Instance();
  Level* l = gm ? gm->level() : nullptr;
  // CurrentLevel is not used here because it would throw; without a level the snapshot is an empty
  // object.
  if (!l) return json::object();
  std::vector<AgentFollower*> followers;
  l->sceneObject().GetComponentsInChildren(followers, true);
  json kinds = json::object();
  for (AgentFollower* f : followers) {
    const std::string& tag = f->sceneObject().tag();
    json& k = kinds[tag.empty() ? "Untagged" : tag];
    // Looking up a new tag creates a null entry, which gets its zero counters before anything is
    // added to them.
    if (k.is_null()) k = {{"cars", 0}, {"parked", 0}, {"visible", 0}};
    k["cars"] = k["cars"].get<int>() + 1;
    if (f->isInVoid()) k["parked"] = k["parked"].get<int>() + 1;
    // The visible flag belongs to PoliceCarFollower and keeps its last value while a car is
    // parked, so parked cars are left out.
    if (auto* p = dynamic_cast<PoliceCarFollower*>(f); p && !p->isInVoid() && p->isVisible())
      k["visible"] = k["visible"].get<int>() + 1;
  }
  json j = {{"kinds", kinds}, {"threatLevel", l->threatLevel}};
  std::vector<CopsCarManager*> pools;
  l->sceneObject().GetComponentsInChildren(pools);
  // This key and the helicopter's appear only if the level has such an object.
  if (!pools.empty()) j["copsAllowed"] = pools.front()->currentCopsAmount();
  std::vector<Helicopter*> helis;
  l->sceneObject().GetComponentsInChildren(helis, true);
  if (!helis.empty()) j["helicopterPasses"] = helis.front()->passes();
  return j;
}

}  // namespace

void RegisterPoliceModule(Host& host) {
  RegisterPoliceTypes(host.types());
  auto& a = host.scenario();
  a.Register("set_threat", "raise the threat to {\"level\": N}, step by step", [](const json& s) {
    // The contains check comes first because operator[] on a const json must not be given a
    // missing key. A number such as 2.0 is refused too, as it is not stored as an integer.
    if (!s.contains("level") || !s["level"].is_number_integer() || s["level"].get<int>() < 0)
      throw std::invalid_argument("'level' must be a whole number, 0 or more");
    Level& l = CurrentLevel();
    const int target = s["level"].get<int>();
    // An equal level passes and changes nothing. From 1 to 4 the loop below makes three separate
    // rises, so whatever hangs on a rise happens for each one.
    if (target < l.threatLevel)
      throw std::invalid_argument("the threat only rises: it is " + std::to_string(l.threatLevel) + " already");
    while (l.threatLevel < target) l.IncreaseThreatLevel();
  });
  a.Register("spawn_police", "allow {\"count\": N} more police cars (1 by default, never past the limit)",
             [](const json& s) {
               int n = 1;
               if (s.contains("count")) {
                 if (!s["count"].is_number_integer() || s["count"].get<int>() < 0)
                   throw std::invalid_argument("'count' must be a whole number, 0 or more");
                 n = s["count"].get<int>();
               }
               // The returned count is not looked at, so a request cut short by the limit passes
               // without an error.
               Police().AllowMore(n);
             });
  host.AddSnapshot("traffic", TrafficSnapshot);
}

}  // namespace Nubra
