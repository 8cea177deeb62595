/*
 * Builds a fresh small world for each chase test and lets the test drive it step by step. SetUp
 * clears the process-wide layers, collision rules, settings and navigation cache, registers the
 * component types and only then opens the world on a fixed list of templates. A test lays out City
 * or Ground, adds cars with Car and moves time on with Steps or Seconds. Gameplay code calls back
 * into ChaseServices, whose fields are both the inputs a test sets beforehand and the totals it
 * reads afterwards.
 */
#pragma once
// The gameplay template world with the game's car, pedestrian and police templates, a
// ground slab with a baked navigation tile (pavement and a road), and scripted game
// services that count what the damage, crowd and police report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/CrowdModule.h"
#include "gameplay/damage/DamageModule.h"
#include "gameplay/damage/LifeHandler.h"
#include "gameplay/damage/PlaySettings.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/fx/FXManager.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/effects/EffectsModule.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/InputModule.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {

using namespace Platform;

// Overrides answer from plain fields, so a test changes what the gameplay code sees by assigning
// started or threat between steps. The totals only add up within a test: to check a second event,
// compare with an earlier reading.
struct ChaseServices : ScriptedServices {
  float weapon = 1, weaponMax = 12, armour = 0, moneyEarning = 1;
  bool started = true;
  int threat = 0;
  int money = 0, moneyEvents = 0, carsDestroyed = 0;
  MoneyEarningType lastType = MoneyEarningType::Grab;

  bool isVibrationActive() const override { return true; }
  float GetCurrentUpgradeValue(UpgradeType t) const override {
    switch (t) {
      case UpgradeType::Weapon: return weapon;
      case UpgradeType::Armour: return armour;
      case UpgradeType::MoneyEarning: return moneyEarning;
    }
    return 1;
  }
  float GetUpgradeMaxValue(UpgradeType t) const override { return t == UpgradeType::Weapon ? weaponMax : 1; }
  bool levelWasStarted() const override { return started; }
  int threatLevel() const override { return threat; }
  void CountCarDestroyed() override { ++carsDestroyed; }
  // Keeps the sum and the number of payments apart, so that two payments of 5 (money 10,
  // moneyEvents 2) differ from one payment of 10. Only the latest type is kept.
  void GainCurrency(int amount, Vector3, MoneyEarningType type) override {
    money += amount;
    ++moneyEvents;
    lastType = type;
  }
};

class ChaseTest : public TemplateWorldTest<ChaseServices> {
 protected:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override {
    Layers::Reset();
    const char* names[] = {"Default", "Ground",  "Player", "TransparentFX", "Ignore Raycast", "Water",  "UI", "People",
                           "Props",   "Pickups", "Police", "Agents",        "Void",           "Blocks", "Car"};
    // A layer's number is its place in the array: Ground is 1, the layer City gives its slabs, and
    // Car is 14. A name inserted in the middle would shift the ones after it.
    for (int i = 1; i < 15; ++i) Layers::Define(i, names[i]);
    Physics::ResetLayerCollisions();
    ProcessServices::ResetAll();
    PlaySettings::ResetDefaults();
    NavMesh::ClearCache();
    NavMesh::SetSettings({});
    RegisterPhysicsTypes(types);
    RegisterEffectsTypes(types);
    RegisterInputTypes(types);
    RegisterNavigationTypes(types);
    RegisterAnimationTypes(types);
    RegisterGameplayTypes(types);
    RegisterDamageTypes(types);
    RegisterCrowdTypes(types);
    OpenWorld(kDt, {"gameplay/car_model_default", "gameplay/player_car", "gameplay/fx/sparks",
                    "gameplay/fx/upgrade_weapon", "gameplay/fx/upgrade_armour", "gameplay/fx/upgrade_money",
                    "crowd/walker_red", "crowd/walker_blue", "crowd/zombie_torn", "crowd/fx/blood"});
    // Set after ResetDefaults, which would otherwise wipe the lists; the three ids are also among
    // the templates given to OpenWorld above.
    PlaySettings::DefaultTemplates().people = {TemplateRef{"crowd/walker_red"}, TemplateRef{"crowd/walker_blue"}};
    PlaySettings::DefaultTemplates().zombiePeople = {TemplateRef{"crowd/zombie_torn"}};
  }
  void TearDown() override {
    // The settings are static and outlive the world, so a test's changes are undone here, once the
    // world is gone.
    TemplateWorldTest::TearDown();
    PlaySettings::ResetDefaults();
  }

  // Rounds to the nearest step: 0.2 s is 6 steps of 1/30 s, where a plain cast could give 5 if the
  // division fell just short.
  void Seconds(float s) { Steps(int(s / kDt + 0.5f)); }
  // 120 m of pavement either side of a 10 m road along z, with its navigation tile.
  void City() {
    NavBakeSettings s;
    s.tileSize = 240;
    s.cellSize = 0.5f;
    NavMesh::SetSettings(s);
    SceneObject* root = world.CreateObject("City");
    auto slab = [&](Vector3 c, Vector3 size, const char* area) {
      SceneObject* o = world.CreateObject(area, &root->transform());
      o->SetLayer(1);
      o->transform().SetLocalPosition(c);
      o->AddComponent<BoxCollider>()->m_size = size;
      o->AddComponent<NavSurface>()->m_area = area;
    };
    // The centres lie half a metre down, so the tops are at y = 0. Along x the slabs run from -120
    // to -5, -5 to 5 and 5 to 120, meeting without a gap and filling the single 240 m tile.
    slab({-62.5f, -0.5f, 0}, {115, 1, 240}, "Walkable");
    slab({62.5f, -0.5f, 0}, {115, 1, 240}, "Walkable");
    slab({0, -0.5f, 0}, {10, 1, 240}, "Traffic");
    auto tile = NavMesh::BakeTile(*root);
    ASSERT_TRUE(tile && tile->polygons > 0);
    ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  }
  SceneObject* Ground() { return TemplateWorldTest::Ground(400); }
  // A car of the given tag standing on the ground.
  SphereCarController* Car(Vector3 at, const char* tag = "Player") {
    SceneObject* o = lib.Instantiate("gameplay/player_car", nullptr, at, Quaternion::identity());
    // The tag tells the player's car from others: tests pass "NpcCar" for a car whose kills must
    // not be paid.
    o->SetTag(tag);
    auto* car = o->GetComponent<SphereCarController>();
    car->UpdateCarModel(car->m_defaultCarModel);
    return car;
  }
};

}  // namespace Nubra::Testing
