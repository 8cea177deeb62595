#pragma once
// The gameplay tests' worlds: a template world any gameplay fixture builds on, and the
// drive tests' world with the car templates, a ground box and scripted game services.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/fx/FXManager.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/effects/EffectsModule.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra::Testing {

using namespace Platform;

// What every gameplay fixture's scripted services do: the play state, failing the level
// and instancing from the fixture's template library.
struct ScriptedServices : GameServices {
  TemplateLibrary* lib = nullptr;
  GameState gameState = GameState::InGame;
  int failed = 0;

  GameState state() const override { return gameState; }
  void LevelFailed() override {
    ++failed;
    gameState = GameState::EndGame;
  }
  SceneObject* Instantiate(const TemplateRef& ref, Transform* parent, Vector3 p, Quaternion q) override {
    return lib->Instantiate(ref.id, parent, p, q, true);
  }
  SceneObject* InstantiateLocal(const TemplateRef& ref, Transform* parent) override {
    return lib->Instantiate(ref.id, parent);
  }
};

struct TestServices : ScriptedServices {
  bool vibration = true;
  int moneyEarningLevel = 0;
  int money = 0, grabs = 0;
  float accelDuration = 4.0f;
  Vector3 chunk;
  TemplateRef sparksRef;
  TemplateRef wornCarModel, wornWheelSet, wornTrailEffect;
  std::vector<UpgradeParticles> upgrades;

  bool isVibrationActive() const override { return vibration; }
  float GetCurrentUpgradeValue(UpgradeType t) const override {
    return t == UpgradeType::MoneyEarning ? 1.0f + float(moneyEarningLevel) : 1.0f;
  }
  float smoothAccelDuration() const override { return accelDuration; }
  Vector3 currentChunkPosition() const override { return chunk; }
  TemplateRef currentCarModel() const override { return wornCarModel; }
  TemplateRef wornWheels() const override { return wornWheelSet; }
  TemplateRef wornTrail() const override { return wornTrailEffect; }
  TemplateRef sparks() const override { return sparksRef; }
  std::vector<UpgradeParticles> upgradeParticles() const override { return upgrades; }
  void GainCurrency(int amount, Vector3, MoneyEarningType) override { money += amount; }
  void AddGrab() override { ++grabs; }
};

// A world stepped at a fixed rate, a library of the game's templates without their
// drawing components, and scripted services. A fixture registers its layers and types,
// then opens the world with the templates it needs.
template <class Services>
class TemplateWorldTest : public ::testing::Test {
 protected:
  void OpenWorld(float dt, std::initializer_list<const char*> templates) {
    for (const char* id : templates) lib.Add(id, Strip(Load(id)), id);
    lib.Validate();
    world.MakeCurrent();
    world.clock().fixedDeltaTime = dt;
    m_dt = dt;
    services.lib = &lib;
    GameServices::Install(&services);
  }
  void TearDown() override { GameServices::Uninstall(&services); }

  // Drawing components (added by the rendering module) play no part here.
  nlohmann::json Strip(nlohmann::json node) {
    if (node.contains("components")) {
      nlohmann::json kept = nlohmann::json::array();
      for (auto& c : node["components"])
        if (types.Find(c.value("type", std::string()))) kept.push_back(c);
      node["components"] = kept;
    }
    if (node.contains("children"))
      for (auto& child : node["children"]) child = Strip(child);
    return node;
  }
  static nlohmann::json Load(const std::string& id) {
    std::ifstream in(std::string(NUBRA_SOURCE_DIR) + "/data/templates/" + id + ".json");
    return nlohmann::json::parse(in);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(m_dt);
  }
  // A box of ground, its top at y = 0.
  SceneObject* Ground(float side) {
    SceneObject* g = world.CreateObject("Ground");
    g->SetLayer(1);
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->m_size = {side, 1, side};
    return g;
  }

  World world;
  TypeRegistry types;
  TemplateLibrary lib{types};
  Services services;

 private:
  float m_dt = 0;
};

// The drive tests' world: the car and effect templates on a 200 m ground.
class GameplayTest : public TemplateWorldTest<TestServices> {
 protected:
  // Used both as the frame time and as the fixed physics step, so 60 calls of Step() make one
  // second.
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Layers::Reset();
    Layers::Define(1, "Ground");
    Layers::Define(2, "Player");
    Physics::ResetLayerCollisions();
    ProcessServices::ResetAll();  // input, haptic counts, camera shakes
    RegisterPhysicsTypes(types);
    RegisterEffectsTypes(types);
    RegisterInputTypes(types);
    RegisterGameplayTypes(types);
    OpenWorld(kDt, {"gameplay/car_model_default", "gameplay/player_car", "gameplay/fx/sparks",
                    "gameplay/fx/upgrade_weapon", "gameplay/fx/upgrade_money", "gameplay/fx/confetti"});
  }

  SceneObject* Ground() { return TemplateWorldTest::Ground(200); }
  // The player's car standing on the ground, driving enabled.
  SphereCarController* Car(Vector3 at = {0, 0.3f, 0}, bool player = true) {
    SceneObject* o = lib.Instantiate("gameplay/player_car", nullptr, at, Quaternion::identity());
    if (!player) o->SetTag("NpcCar");
    auto* car = o->GetComponent<SphereCarController>();
    if (!player) car->UpdateCarModel(car->m_defaultCarModel);
    return car;
  }
  SceneObject* Trigger(const std::string& tag, Vector3 at, Vector3 size = {1, 1, 1}) {
    SceneObject* o = world.CreateObject(tag);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<BoxCollider>();
    b->m_size = size;
    b->SetTrigger(true);
    return o;
  }
};

}  // namespace Nubra::Testing
