/*
 * Checks how a World changes scenes and whom it tells about pause and quit. An asynchronous load
 * takes effect in a later Step, and objects kept across scenes move to the persistent scene while
 * the others are destroyed.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

TEST(SceneTest, AsyncLoadCompletesOnALaterFrameAndKeepsPersistentObjects) {
  World world;
  world.RegisterScene("Level", [](World& w, Scene&) { w.CreateObject("LevelThing"); });
  SceneObject* old = world.CreateObject("OldThing");
  SceneObject* keeper = world.CreateObject("Keeper");
  SceneObject* keeperChild = world.CreateObject("KeeperChild", &keeper->transform());
  world.KeepAcrossScenes(keeperChild);  // the whole root goes along
  // Taken before the load because the raw `old` pointer dangles afterwards, while a Ref reads
  // false once its object is gone.
  Ref<SceneObject> oldRef = old, keeperRef = keeper;

  bool done = false;
  auto load = world.LoadSceneAsync("Level", [&] { done = true; });
  // The request alone builds nothing: the scene's function and the callback both wait for the Step
  // below.
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(world.Find("LevelThing"), nullptr);
  world.Step(0.016f);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(done);
  EXPECT_EQ(world.activeScene().name(), "Level");
  EXPECT_NE(world.Find("LevelThing"), nullptr);
  EXPECT_FALSE(oldRef);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(keeper->scene(), &world.persistentScene());
}

TEST(SceneTest, UnknownScenesAreReportedAndNothingChanges) {
  World world;
  world.CreateObject("Stays");
  // An unknown name is refused before the current scene is torn down.
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  EXPECT_NE(world.Find("Stays"), nullptr);
}

TEST(SceneTest, ApplicationNotificationsReachLiveComponentsOnly) {
  struct Listener : Component {
    int pauses = 0, quits = 0;
    void OnApplicationPause(bool) override { ++pauses; }
    void OnApplicationQuit() override { ++quits; }
  };
  World world;
  auto* live = world.CreateObject("A")->AddComponent<Listener>();
  auto* off = world.CreateObject("B")->AddComponent<Listener>();
  off->SetEnabled(false);
  world.SendApplicationPause(true);
  world.SendApplicationQuit();
  EXPECT_EQ(live->pauses, 1);
  EXPECT_EQ(live->quits, 1);
  EXPECT_EQ(off->pauses, 0);
  EXPECT_TRUE(world.isQuitting());
}

}  // namespace
}  // namespace Platform
