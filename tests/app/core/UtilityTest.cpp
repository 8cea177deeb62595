/*
 * Checks three building blocks: a property that calls listeners when its value changes, actions
 * delayed by frames or seconds, and a component limited to one live instance. The property needs
 * no frames, while the other two depend on the test world being stepped.
 */
#include <gtest/gtest.h>

#include "app/utility/DelayedActionManager.h"
#include "app/utility/ListenableProperty.h"
#include "app/utility/Singleton.h"
#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

// Counts the creations that went through as the real instance. The base OnCreate has to run first,
// since IsDuplicate relies on the registration done there.
class Director : public Singleton<Director> {
 public:
  int created = 0;
  void OnCreate() override {
    Singleton::OnCreate();
    if (IsDuplicate()) return;
    ++created;
  }
};

using UtilityTest = AppTest;

TEST_F(UtilityTest, ListenablePropertyCallsOnlyOnARealChange) {
  std::vector<int> seen;
  ListenableProperty<int> p(3, [&](int v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty()) << "nothing at construction";
  p = 3;
  EXPECT_TRUE(seen.empty());
  p = 5;
  EXPECT_EQ(seen, std::vector<int>{5});
  auto id = p.AddListener([&](int v) { seen.push_back(-v); });
  p = 6;
  EXPECT_EQ(seen, (std::vector<int>{5, 6, -6}));
  p.RemoveListener(id);
  p = 7;
  // Also drops the callback given to the constructor, so the 8 assigned next is recorded by
  // nobody.
  p.RemoveAllListeners();
  p = 8;
  EXPECT_EQ(seen, (std::vector<int>{5, 6, -6, 7}));
  int value = p;
  EXPECT_EQ(value, 8);
}

TEST_F(UtilityTest, DelayedActionsRunAfterFramesOrSeconds) {
  world->CreateObject("Delays")->AddComponent<DelayedActionManager>();
  std::vector<std::string> log;
  DelayedActionManager::NewFrameDelayed([&] { log.push_back("now"); }, 0);
  EXPECT_EQ(log, std::vector<std::string>{"now"}) << "zero frames runs in the calling frame";
  DelayedActionManager::NewFrameDelayed([&] { log.push_back("two frames"); }, 2);
  DelayedActionManager::New([&] { log.push_back("half a second"); }, 0.5f);
  Step();
  EXPECT_EQ(log.size(), 1u);
  Step();
  EXPECT_EQ(log.back(), "two frames");
  // The two steps above and these 0.45 seconds together stay below half a second; the next 0.1
  // crosses it.
  StepSeconds(0.45);
  EXPECT_EQ(log.size(), 2u);
  StepSeconds(0.1);
  EXPECT_EQ(log.back(), "half a second");
}

TEST_F(UtilityTest, SingletonKeepsTheFirstAndLetsTheNextTakeOverWhenItIsGone) {
  auto* first = world->CreateObject("A")->AddComponent<Director>();
  auto* secondObject = world->CreateObject("B");
  secondObject->AddComponent<Director>();
  // The first instance stays in charge even before the duplicate is removed, which happens during
  // the following step.
  EXPECT_EQ(Director::Instance(), first);
  Step();
  EXPECT_EQ(world->Find("B"), nullptr) << "the duplicate's whole object is destroyed";
  Platform::Destroy(&first->sceneObject());
  Step();
  EXPECT_EQ(Director::Instance(), nullptr);
  auto* third = world->CreateObject("C")->AddComponent<Director>();
  EXPECT_EQ(Director::Instance(), third);
  EXPECT_EQ(third->created, 1);
}

}  // namespace
}  // namespace Nubra::Test
