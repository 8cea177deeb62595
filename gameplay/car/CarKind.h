#pragma once
// Who a car is, read once from its object's tag ("Player", "NpcCar", "PoliceCar"), and
// the rules that differ between kinds. The car controller asks these, never the tag; the
// same mapping tells what a collider belongs to in contacts.
#include <string_view>

namespace Nubra {

enum class CarKind { Player, Traffic, Police, Other };

constexpr CarKind CarKindOfTag(std::string_view tag) {
  if (tag == "Player") return CarKind::Player;
  if (tag == "NpcCar") return CarKind::Traffic;
  if (tag == "PoliceCar") return CarKind::Police;
  return CarKind::Other;
}

// A car driven by the game (traffic or police), as a collider's owner is told in contacts.
constexpr bool IsComputerCar(CarKind kind) { return kind == CarKind::Traffic || kind == CarKind::Police; }

// What the kind of a car decides in the controller.
struct CarRules {
  bool wearsEquippedModel = false;  // the model follows the player's equipped car
  bool waitsForLevelStart = false;  // starts driving at level start even when made during play
  bool feelsSkidHaptics = false;    // skids buzz the phone
  bool collectsPickups = false;     // pays pickups and fails the level in water
  bool sparksOnCarHits = false;     // hitting a computer car spawns sparks
  bool respawnsOnRevive = false;    // a revive puts it back over the current chunk
  bool slowFreeTurn = false;        // free-direction turning at a tenth of the turn speed
};

constexpr CarRules RulesOf(CarKind kind) {
  CarRules r;
  const bool player = kind == CarKind::Player;
  r.wearsEquippedModel = player;
  r.waitsForLevelStart = player;
  r.feelsSkidHaptics = player;
  r.collectsPickups = player;
  r.sparksOnCarHits = player;
  r.respawnsOnRevive = player;
  r.slowFreeTurn = kind == CarKind::Police;
  return r;
}

}  // namespace Nubra
