/*
 * Connects the crowd to the host: it registers the component types with their designer fields, two
 * scenario steps, a state snapshot and a check of the template lists at boot. The steps and the
 * snapshot find the crowd through CrowdManager's instance at the moment they run, so they work on
 * whichever level is loaded. Steps report bad input or a missing crowd by throwing
 * invalid_argument, while the snapshot returns an empty object when there is no crowd.
 */
#include "gameplay/crowd/CrowdModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdManager.h"
#include "gameplay/crowd/People.h"
#include "gameplay/crowd/PeopleToSave.h"
#include "gameplay/damage/OnTriggerAction.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/animation/Animator.h"
#include "platform/host/Host.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

// The strings are the names under which template data refers to types and fields, so renaming one
// here also means changing the data that uses it.
void RegisterCrowdTypes(TypeRegistry& types) {
  types.Register<CrowdManager>("CrowdManager").Field("m_groundLayer", &CrowdManager::m_groundLayer);
  types.Register<People>("People")
      .Field("m_carCollider", &People::m_carCollider)
      .Field("m_agent", &People::m_agent)
      .Field("m_animator", &People::m_animator)
      .Field("m_mainRb", &People::m_mainRb)
      .Field("m_trigger", &People::m_trigger)
      .Field("m_bloodParticle", &People::m_bloodParticle)
      .Field("m_hitForward", &People::m_hitForward)
      .Field("m_hitUp", &People::m_hitUp);
  types.Register<PeopleToSave>("PeopleToSave")
      .Field("m_moneyGiven", &PeopleToSave::m_moneyGiven)
      .Field("m_peopleToSave", &PeopleToSave::m_peopleToSave)
      .Field("m_indication", &PeopleToSave::m_indication)
      .Field("m_dialogueBubble", &PeopleToSave::m_dialogueBubble)
      .Field("m_heartParticles", &PeopleToSave::m_heartParticles);
}

namespace {

// For steps that cannot work without a crowd; the reference is good only while the level's crowd
// exists, so fetch it anew in each step.
CrowdManager& Crowd() {
  CrowdManager* c = CrowdManager::Instance();
  if (!c) throw std::invalid_argument("no crowd in the loaded level");
  return *c;
}

json CrowdSnapshot() {
  CrowdManager* c = CrowdManager::Instance();
  if (!c) return json::object();
  int alive = 0, fleeing = 0, ragdolls = 0, walking = 0;
  json nearest = json::array();
  // A handle whose pedestrian is gone is left out of the counts below but still counts in "size",
  // which is the length of the list.
  for (auto& ref : c->crowd())
    if (People* p = ref.get()) {
      // Counts agents that are enabled and standing on the mesh, whether or not they are moving.
      // Ragdolls drop out because SetState disables their agent.
      if (NavMeshAgent* a = p->m_agent.get(); a && a->enabled() && a->isOnNavMesh()) ++walking;
      // Takes the x and z of the first three pedestrians in crowd order, whatever their distance
      // from the car.
      if (nearest.size() < 3) nearest.push_back({p->position().x, p->position().z});
      alive += p->alive() ? 1 : 0;
      fleeing += p->fleeing() ? 1 : 0;
      ragdolls += p->state() == People::State::Ragdoll ? 1 : 0;
    }
  return {{"size", c->crowd().size()}, {"alive", alive},   {"fleeing", fleeing},   {"ragdolls", ragdolls},
          {"onNavMesh", walking},      {"first", nearest}, {"zombie", c->zombie()}};
}

// The catalogue must give the crowd and the car pools something to draw from.
void CheckTemplates(Host& host) {
  // Without an initialised application or any game level there is nothing to spawn, so empty lists
  // are accepted.
  if (!ApplicationManager::isInitialized() || ApplicationManager::assets().gameLevels.empty()) return;
  const GameAssets& a = ApplicationManager::assets();
  // Pairs each list with its field name in the catalogue, so that the error can tell the data's
  // author which field to correct.
  const std::pair<const char*, const std::vector<TemplateRef>*> lists[] = {
      {"m_normalPeople", &a.m_normalPeople}, {"m_zombiePeople", &a.m_zombiePeople},
      {"NormalCarSkins", &a.NormalCarSkins}, {"ZombieCarSkins", &a.ZombieCarSkins},
      {"HumanCopsSkins", &a.HumanCopsSkins}, {"ZombieCopsSkins", &a.ZombieCopsSkins}};
  for (auto& [name, list] : lists) {
    // Both faults are raised at boot, where an empty list would otherwise show only as
    // InstantiatePeople returning null during a level.
    if (list->empty())
      throw std::runtime_error(std::string("data file 'app/catalogue.json': field '") + name +
                               "' lists no template; the levels need at least one");
    for (const TemplateRef& ref : *list)
      if (!host.templates().Has(ref.id))
        throw std::runtime_error(std::string("data file 'app/catalogue.json': field '") + name + "' names template '" +
                                 ref.id + "', which does not exist");
  }
}

}  // namespace

void RegisterCrowdModule(Host& host) {
  RegisterCrowdTypes(host.types());
  auto& a = host.scenario();
  a.Register("kill_pedestrian", "cheat: the player's car kills pedestrian {\"index\": N} (the first alive one)",
             [](const json& s) {
               CrowdManager& c = Crowd();
               SphereCarController* car = c.player();
               if (!car) throw std::invalid_argument("the level has no player car");
               People* victim = nullptr;
               if (s.contains("index")) {
                 // The order of the tests matters: the type is checked before the value is read as
                 // a number, and negatives are refused before the unsigned comparison. A crowd of
                 // 40 accepts 0 to 39.
                 if (!s["index"].is_number_integer() || s["index"].get<int>() < 0 ||
                     s["index"].get<size_t>() >= c.crowd().size())
                   throw std::invalid_argument("'index' must be a pedestrian index from 0 to " +
                                               std::to_string(int(c.crowd().size()) - 1));
                 victim = c.crowd()[s["index"].get<size_t>()].get();
               } else {
                 for (auto& ref : c.crowd())
                   if (People* p = ref.get(); p && p->alive()) {
                     victim = p;
                     break;
                   }
               }
               // Reached when no one is alive, or when the index names a handle whose pedestrian
               // is gone.
               if (!victim) throw std::invalid_argument("no living pedestrian to kill");
               // Takes the same path as a real collision, with payment, events and ragdoll.
               // OnCarHit keeps its own conditions, so outside play, or for a pedestrian already
               // dead, the step changes nothing.
               victim->OnCarHit(car->sceneObject());
             });
  a.Register("people_mode", "\"mode\": \"normal\" or \"zombie\" (from the next level load on)", [](const json& s) {
    if (!ApplicationManager::isInitialized()) throw std::invalid_argument("the game is not running");
    // A missing "mode" becomes a null value, which matches neither word and is refused by the next
    // test.
    const json m = s.value("mode", json());
    if (m != "normal" && m != "zombie") throw std::invalid_argument("'mode' must be \"normal\" or \"zombie\"");
    // Only the configuration changes; a crowd already made keeps the mode it copied in OnCreate.
    ApplicationManager::config().game.peopleMode = m == "zombie" ? PeopleMode::Zombie : PeopleMode::Normal;
  });
  host.AddSnapshot("crowd", CrowdSnapshot);
  // The subscription belongs to the host whose reference it captures, so the reference does not
  // outlive its object.
  host.onBoot.Subscribe([&host] { CheckTemplates(host); });
}

}  // namespace Nubra
