/*
 * Connects the damage components to the host: their types and fields go to the type registry, two
 * scenario steps hurt the player's car or set an upgrade level, and a snapshot reports the car's
 * life. The steps check their input and throw std::invalid_argument before changing anything,
 * while the snapshot tolerates a missing car.
 */
#include "gameplay/damage/DamageModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/damage/CuttableObject.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/damage/OnCollisionAction.h"
#include "gameplay/damage/OnTriggerAction.h"
#include "gameplay/damage/Ragdoll.h"
#include "gameplay/damage/Sawblades.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/host/Host.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

void RegisterDamageTypes(TypeRegistry& types) {
  types.Register<LifeHandler>("LifeHandler")
      .Field("defaultMaxLife", &LifeHandler::defaultMaxLife)
      .Field("sphereCarController", &LifeHandler::sphereCarController)
      .Field("m_die", &LifeHandler::m_die);
  types.Register<Sawblades>("Sawblades")
      .Field("m_weaponList", &Sawblades::m_weaponList)
      .Field("m_baseScale", &Sawblades::m_baseScale)
      .Field("m_targetScale", &Sawblades::m_targetScale)
      .Field("m_frameInterval", &Sawblades::m_frameInterval)
      .Field("m_spinSeconds", &Sawblades::m_spinSeconds);
  types.Register<Ragdoll>("Ragdoll")
      .Field("m_enabledByDefault", &Ragdoll::m_enabledByDefault)
      .Field("m_ragdollRbs", &Ragdoll::m_ragdollRbs)
      .Field("m_ragdollCols", &Ragdoll::m_ragdollCols);
  // The relays hold only events, so they have no fields to register.
  types.Register<OnCollisionAction>("OnCollisionAction");
  types.Register<OnTriggerAction>("OnTriggerAction");
  types.Register<CuttableObject>("CuttableObject").Field("m_rb", &CuttableObject::m_rb);
}

namespace {

// Follows the chain from game manager to level, car and life. The first missing link leaves life
// null and ends in the throw, so callers can use the reference without a check.
LifeHandler& PlayerLife() {
  GameManager* gm = GameManager::Instance();
  Level* l = gm ? gm->level() : nullptr;
  SphereCarController* car = l ? l->player.get() : nullptr;
  LifeHandler* life = car ? car->GetComponent<LifeHandler>() : nullptr;
  if (!life) throw std::invalid_argument("no level with a player car and its life is loaded");
  return *life;
}

// A missing 'type' arrives as JSON null, equals none of the names and shows as null in the
// message. Case matters.
UpgradeType UpgradeOfName(const json& j) {
  if (j == "Weapon") return UpgradeType::Weapon;
  if (j == "Armour") return UpgradeType::Armour;
  if (j == "MoneyEarning") return UpgradeType::MoneyEarning;
  throw std::invalid_argument("'type' must be \"Weapon\", \"Armour\" or \"MoneyEarning\", got " + j.dump());
}

}  // namespace

void RegisterDamageModule(Host& host) {
  RegisterDamageTypes(host.types());
  auto& a = host.scenario();
  a.Register("damage_player", "take {\"amount\": X} of the player's life", [](const json& s) {
    // The contains test must come first: operator[] on a const json with an absent key is
    // undefined behaviour.
    if (!s.contains("amount") || !s["amount"].is_number() || s["amount"].get<float>() < 0)
      throw std::invalid_argument("'amount' must be a number, 0 or more");
    // TakeDamage is called directly, so the hit lands even while the car is invulnerable, and an
    // amount of 0 still starts that period.
    PlayerLife().TakeDamage(s["amount"].get<float>(), false);
  });
  a.Register("upgrade_level", "set {\"type\": \"Weapon\"|\"Armour\"|\"MoneyEarning\", \"level\": N} and apply it",
             [](const json& s) {
               if (!ApplicationManager::isInitialized()) throw std::invalid_argument("the game is not running");
               UpgradeType t = UpgradeOfName(s.value("type", json()));
               // Only JSON integers pass: 2 is accepted, 2.0 is not.
               if (!s.contains("level") || !s["level"].is_number_integer() || s["level"].get<int>() < 0)
                 throw std::invalid_argument("'level' must be a whole number, 0 or more");
               ApplicationManager::datas().SetUpgradeLevel(t, s["level"].get<int>());
               ApplicationManager::SaveGameDatas();
             });
  host.AddSnapshot("life", [] {
    // Starts as an empty object, so without a player car the snapshot is {} rather than null.
    json j = json::object();
    GameManager* gm = GameManager::Instance();
    Level* l = gm ? gm->level() : nullptr;
    SphereCarController* car = l ? l->player.get() : nullptr;
    if (LifeHandler* life = car ? car->GetComponent<LifeHandler>() : nullptr)
      j = {{"life", life->currentLife()}, {"maxLife", life->currentMaxLife()}};
    return j;
  });
}

}  // namespace Nubra
