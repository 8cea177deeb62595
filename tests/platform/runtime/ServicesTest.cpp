// What is the process's, what is a world's: one registry of process services with one
// reset, and per-world subsystems and singletons that die with their world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

using ::testing::Contains;
using ::testing::Not;

struct Counter {
  int value = 0;
};
struct Owner {};

TEST(ProcessServicesTest, OneInstancePerTypeUntilTheResetWhichLeavesLentServices) {
  // The registry is shared by the whole process, so a Counter left by an earlier test would
  // otherwise still be there.
  ProcessServices::ResetAll();
  ProcessServices::Get<Counter>().value = 7;
  EXPECT_EQ(ProcessServices::Get<Counter>().value, 7);
  EXPECT_EQ(&ProcessServices::Get<Counter>(), ProcessServices::Find<Counter>());
  Owner owner;
  // The registry holds the address of a local object and a reset does not remove it, so Withdraw
  // must come before `owner` leaves its scope.
  ProcessServices::Lend(&owner);
  EXPECT_THAT(ProcessServices::Members(), Contains("Platform::(anonymous namespace)::Counter"));

  ProcessServices::ResetAll();
  EXPECT_EQ(ProcessServices::Find<Counter>(), nullptr);
  EXPECT_EQ(ProcessServices::Get<Counter>().value, 0) << "a fresh one after the reset";
  EXPECT_EQ(ProcessServices::Find<Owner>(), &owner) << "lent services stay with their owner";
  ProcessServices::Withdraw(&owner);
  EXPECT_EQ(ProcessServices::Find<Owner>(), nullptr);
  ProcessServices::ResetAll();
}

struct Manager : Component {
  void OnCreate() override { world().SetSingleton(this); }
};

TEST(WorldServicesTest, ASceneSingletonBelongsToItsWorldAndReadsNoneOnceDestroyed) {
  World a;
  World b;
  Manager* ma = a.CreateObject("M")->AddComponent<Manager>();
  EXPECT_EQ(a.FindSingleton<Manager>(), ma);
  EXPECT_EQ(b.FindSingleton<Manager>(), nullptr) << "another world has its own";
  a.Destroy(&ma->sceneObject());
  // Destroy only marks the object; the singleton can still be found until the Step below completes
  // the removal.
  EXPECT_EQ(a.FindSingleton<Manager>(), ma) << "until the end of the frame";
  a.Step(0.016f);
  EXPECT_EQ(a.FindSingleton<Manager>(), nullptr);
}

struct Probe : WorldSubsystem {
  explicit Probe(World& w) : world(w) {}
  // Runs while the world is being torn down and still asks it for its object count, so subsystems
  // must go before the world's object bookkeeping does.
  ~Probe() override {
    if (log) log->push_back("probe gone, objects left " + std::to_string(world.objectCount()));
  }
  World& world;
  std::vector<std::string>* log = nullptr;
};
struct Leaver : Component {
  std::vector<std::string>* log = nullptr;
  // Writes through `log` without a check, so the pointer must be set before the object is
  // destroyed.
  void OnDestroy() override {
    log->push_back(std::string("leaver sees the probe: ") + (world().FindSubsystem<Probe>() ? "yes" : "no"));
  }
};

TEST(WorldServicesTest, SubsystemsAreMadeOnceAndOutliveEveryObjectOfTheirWorld) {
  // Declared outside the inner block because the entries are written while the world is destroyed
  // at the block's end.
  std::vector<std::string> log;
  {
    World world;
    EXPECT_EQ(world.FindSubsystem<Probe>(), nullptr);
    Probe& p = world.Subsystem<Probe>();
    EXPECT_EQ(&world.Subsystem<Probe>(), &p);
    p.log = &log;
    world.CreateObject("L")->AddComponent<Leaver>()->log = &log;
  }
  // The order is the point: the component's OnDestroy still finds the subsystem, and the
  // subsystem's destructor then counts 0 objects.
  EXPECT_THAT(log, ::testing::ElementsAre("leaver sees the probe: yes", "probe gone, objects left 0"));
  EXPECT_THAT(log, Not(Contains("leaver sees the probe: no")));
}

}  // namespace
}  // namespace Platform
