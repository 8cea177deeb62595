/*
 * Pins down when a World calls its components and what it leaves behind. Most tests attach
 * Recorders that append "name:callback" to a shared journal, advance the world with Step, and
 * compare the journal with the exact expected order. They go from creation, start and stepping
 * through deactivation and deferred destruction to the teardown of a whole world. The remaining
 * ones check component lookups, event subscriptions held by components, and transforms whose world
 * pose depends on their ancestors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "Recorder.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;
using Testing::Recorder;

class LifecycleTest : public ::testing::Test {
 protected:
  // The expected physics calls rest on this value. A single Step of 0.016 s is shorter than it and
  // runs no physics, while two such steps add up to 0.032 s and run one.
  LifecycleTest() { world.clock().fixedDeltaTime = 0.02f; }
  std::vector<std::string> journal;  // outlives the world, whose teardown still reports
  World world;
};

TEST_F(LifecycleTest, CallbacksRunInOrderAndStartPrecedesTheFirstSteps) {
  SceneObject* o = world.CreateObject("A");
  o->AddComponent<Recorder>(&journal, "a");
  EXPECT_THAT(journal, ElementsAre("a:create", "a:enable"));
  journal.clear();

  // Start is held back until the first Step, so it is missing from the journal after AddComponent
  // but comes ahead of the first physics call.
  world.Step(0.05f);  // 0.05 s holds two physics steps of 0.02 s
  EXPECT_THAT(journal, ElementsAre("a:start", "a:physics", "a:physics", "a:frame", "a:late"));
  journal.clear();
  world.Step(0.03f);  // 0.01 left over + 0.03 = two more
  EXPECT_THAT(journal, ElementsAre("a:physics", "a:physics", "a:frame", "a:late"));
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationDoesNotCreateOrStartAgain) {
  SceneObject* parent = world.CreateObject("P");
  SceneObject* child = world.CreateObject("C", &parent->transform());
  child->AddComponent<Recorder>(&journal, "c", Steps::Frame);
  world.Step(0.016f);
  journal.clear();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays set, which is how it comes back by itself once the parent is active
  // again.
  EXPECT_TRUE(child->activeSelf());
  // A step while the parent is off must add nothing. The single c:frame expected below belongs to
  // the step after reactivation.
  world.Step(0.016f);
  parent->SetActive(true);
  world.Step(0.016f);
  EXPECT_THAT(journal, ElementsAre("c:disable", "c:enable", "c:frame"));
}

TEST_F(LifecycleTest, ComponentsOfInactiveObjectsAreCreatedOnFirstActivation) {
  SceneObject* o = world.CreateObject("Hidden");
  // Must come before AddComponent: on an active object the component would be created and enabled
  // at once, as the first test shows.
  o->SetActive(false);
  o->AddComponent<Recorder>(&journal, "h");
  world.Step(0.016f);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  world.Step(0.016f);
  // Two frames of 0.016 s fill one physics step of 0.02 s.
  EXPECT_THAT(journal, ElementsAre("h:create", "h:enable", "h:start", "h:physics", "h:frame", "h:late"));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsStartStartsWhenEnabled) {
  SceneObject* o = world.CreateObject("A");
  auto* r = o->AddComponent<Recorder>(&journal, "a", Steps::Frame);
  r->SetEnabled(false);
  // The component is disabled here, so this step must neither start it nor call its frame step.
  // The start stays owed and is paid in the next step, after the second enable.
  world.Step(0.016f);
  r->SetEnabled(true);
  world.Step(0.016f);
  EXPECT_THAT(journal, ElementsAre("a:create", "a:enable", "a:disable", "a:enable", "a:start", "a:frame"));
}

TEST_F(LifecycleTest, DestructionCompletesAtTheEndOfTheFrameAndHandlesGoEmpty) {
  SceneObject* parent = world.CreateObject("P");
  SceneObject* child = world.CreateObject("C", &parent->transform());
  auto* r = child->AddComponent<Recorder>(&journal, "c", Steps::Frame);
  Ref<SceneObject> parentRef = parent, childRef = child;
  Ref<Recorder> recorderRef = r;

  // Another component asks for the destruction during its frame step.
  SceneObject* killer = world.CreateObject("K");
  // Without a journal the killer's own callbacks stay out of the list compared at the end.
  auto* k = killer->AddComponent<Recorder>(nullptr, "k", Steps::Frame);
  k->onFrame = [&](Recorder&) {
    // Destroying the parent also takes its child, but only marks them for now. Code later in the
    // same frame can still use both objects, and the Refs turn empty once Step has finished.
    world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
  };
  world.Step(0.016f);

  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(recorderRef.get(), nullptr);
  // Three objects were made, and P took C along, so only K is left.
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_THAT(journal, ElementsAre("c:create", "c:enable", "c:start", "c:frame", "c:disable", "c:destroy"));
}

TEST_F(LifecycleTest, DestroyingAParentBeforeItsChildInTheSameFrameIsSafe) {
  SceneObject* parent = world.CreateObject("P");
  SceneObject* child = world.CreateObject("C", &parent->transform());
  SceneObject* grandchild = world.CreateObject("G", &child->transform());
  grandchild->AddComponent<Recorder>(&journal, "g", Steps::None);
  // The requests arrive as ancestor, grandchild, child, so the later two name objects already
  // doomed through P. Each object must still be freed once, which the single g:disable and
  // g:destroy show.
  world.Destroy(parent);
  world.Destroy(grandchild);  // pending behind its ancestor, freed with it
  world.Destroy(child);
  // Completes the pending destructions without a Step. No frame has run at all, which is why the
  // journal holds no g:start.
  world.FlushDestroyed();
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("g:create", "g:enable", "g:disable", "g:destroy"));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  SceneObject* o = world.CreateObject("A");
  auto* a = o->AddComponent<Recorder>(&journal, "a", Steps::Frame);
  o->AddComponent<Recorder>(&journal, "b", Steps::Frame);
  world.Step(0.016f);
  journal.clear();
  Ref<Recorder> aRef = a;
  // The request comes before the step, yet "a" still gets its frame call in it, because removal
  // waits until the frame ends. The Ref is taken beforehand since the raw pointer must not be used
  // after that.
  world.Destroy(a);
  world.Step(0.016f);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_THAT(journal, ElementsAre("a:frame", "b:frame", "a:disable", "a:destroy"));
}

TEST_F(LifecycleTest, AComponentEnabledByAPeerWhileItsObjectIsDestroyedStaysOff) {
  // A driver that hands control back to another component when it is disabled, as it is
  // when its object goes: the other one must not come back to life on a dying object.
  SceneObject* o = world.CreateObject("Car");
  auto* hand = o->AddComponent<Recorder>(&journal, "hand", Steps::Frame);
  auto* pilot = o->AddComponent<Recorder>(&journal, "pilot", Steps::Frame);
  // Switched off before the first step, so "hand" never starts. It also has no disable left to
  // receive when the object goes, only its destroy.
  hand->SetEnabled(false);
  // Runs in the middle of the object's destruction. If the SetEnabled call took effect,
  // hand:enable would show up in the journal between pilot:disable and hand:destroy.
  pilot->onDisable = [hand](Recorder&) { hand->SetEnabled(true); };
  world.Step(0.016f);
  journal.clear();
  world.Destroy(o);
  world.Step(0.016f);
  // One step more than the destruction needs: a component still listed for frame calls after its
  // object is gone would be called here.
  world.Step(0.016f);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("pilot:frame", "pilot:disable", "hand:destroy", "pilot:destroy"));
}

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStepJoinTheNextFrame) {
  SceneObject* o = world.CreateObject("A");
  auto* spawner = o->AddComponent<Recorder>(&journal, "s", Steps::Frame);
  bool spawned = false;
  // Adds a component while frame steps are being run. The newcomer is created and enabled on the
  // spot, but its start and first frame call must wait until the current round is over. The flag
  // limits this to one newcomer, as the spawner's frame step runs again in the second Step.
  spawner->onFrame = [&](Recorder& self) {
    if (!spawned) self.sceneObject().AddComponent<Recorder>(&journal, "n", Steps::Frame);
    spawned = true;
  };
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_THAT(journal, ElementsAre("s:create", "s:enable", "s:start", "s:frame", "n:create", "n:enable", "n:start",
                                   "s:frame", "n:frame"));
}

TEST_F(LifecycleTest, LookupsWalkChildrenAndAncestors) {
  SceneObject* root = world.CreateObject("Root");
  SceneObject* mid = world.CreateObject("Mid", &root->transform());
  SceneObject* leaf = world.CreateObject("Leaf", &mid->transform());
  auto* r = leaf->AddComponent<Recorder>();
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // The upward search begins at the object itself, so Leaf finds its own Recorder before looking
  // at any ancestor.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  auto* top = root->AddComponent<Recorder>();
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), top);
  // The path is relative to the transform searched from, so it leaves out "Root" itself.
  EXPECT_EQ(root->transform().Find("Mid/Leaf"), &leaf->transform());
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), top);
  std::vector<Recorder*> all;
  // With true, inactive objects are included. Leaf is inactive through Mid, yet its Recorder is
  // counted along with the one on Root.
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(LifecycleTest, StepListsCallOnlyTheDeclaredSteps) {
  SceneObject* o = world.CreateObject("A");
  o->AddComponent<Recorder>(&journal, "f", Steps::Frame);
  o->AddComponent<Recorder>(&journal, "l", Steps::Late);
  o->AddComponent<Recorder>(&journal, "n", Steps::None);
  // The step is as long as fixedDeltaTime and the filter below keeps physics entries, so a physics
  // call to a component that did not ask for one would fail the match.
  world.Step(0.02f);
  journal.erase(std::remove_if(journal.begin(), journal.end(),
                               [](const std::string& s) {
                                 return s.find(":frame") == std::string::npos && s.find(":late") == std::string::npos &&
                                        s.find(":physics") == std::string::npos;
                               }),
                journal.end());
  EXPECT_THAT(journal, ElementsAre("f:frame", "l:late"));
}

// Tearing a world down is a scene unload of the active scene, then of the surviving one:
// everything is disabled before anything is destroyed, children before parents, once each.
TEST(WorldTeardown, RunsDisableThenDestroyOncePerComponentActiveSceneFirst) {
  // Declared outside the block so that it outlives the world, whose destructor writes the entries
  // compared afterwards.
  std::vector<std::string> journal;
  {
    World world;
    SceneObject* kept = world.CreateObject("Kept");
    kept->AddComponent<Recorder>(&journal, "kept");
    world.KeepAcrossScenes(kept);
    SceneObject* parent = world.CreateObject("Parent");
    parent->AddComponent<Recorder>(&journal, "parent");
    world.CreateObject("Child", &parent->transform())->AddComponent<Recorder>(&journal, "child");
    SceneObject* hidden = world.CreateObject("Hidden");
    hidden->AddComponent<Recorder>(&journal, "hidden");
    hidden->SetActive(false);  // created, never enabled: destroyed without a disable
    world.Step(0.016f);
    journal.clear();
  }
  // "kept" was made first but comes last, because its scene is unloaded after the active one.
  // Within the active scene both disables precede the first destroy, and "child" is destroyed
  // before "parent".
  EXPECT_THAT(journal, ElementsAre("parent:disable", "child:disable", "child:destroy", "parent:destroy",
                                   "hidden:destroy", "kept:disable", "kept:destroy"));
}

TEST(WorldTeardown, DestructionsRequestedDuringTeardownStillRunTheirLifecycle) {
  std::vector<std::string> journal;
  {
    World world;
    auto* a = world.CreateObject("A")->AddComponent<Recorder>(&journal, "a");
    SceneObject* b = world.CreateObject("B");
    b->AddComponent<Recorder>(&journal, "b");
    world.KeepAcrossScenes(b);
    journal.clear();
    // No Step or flush follows, so the world's destructor has to complete this request. "a" must
    // get its disable and destroy once, not a second time when the scene holding it is unloaded.
    world.Destroy(a);  // pending when the world goes
  }
  EXPECT_THAT(journal, ElementsAre("a:disable", "a:destroy", "b:disable", "b:destroy"));
}

// A component listening through a ScopedSubscription member stops hearing the event when
// it is destroyed, whether by itself, with its object or with its whole world.
struct Listener : Component {
  Listener(Event<>& e, int* calls) : m_sub(Listen(e, [calls] { ++*calls; })) {}
  // Owns the registration: when the component is freed, this member's destructor takes the
  // callback off the event. Without it the event would keep calling a lambda whose listener is
  // gone.
  ScopedSubscription m_sub;
};

TEST(WorldTeardown, ASubscriptionHeldByADestroyedComponentIsNeverCalled) {
  // The event and the counter are declared before the world, so both are still alive when the
  // listeners unsubscribe during teardown.
  Event<> event;
  int calls = 0;
  {
    World world;
    SceneObject* o = world.CreateObject("O");
    o->AddComponent<Listener>(event, &calls);
    world.CreateObject("P")->AddComponent<Listener>(event, &calls);
    event.Invoke();
    EXPECT_EQ(calls, 2);
    world.Destroy(o);
    world.Step(0.016f);
    event.Invoke();
    // Two listeners made the count 2. Only the one on P is left to hear this call, which makes it
    // 3, and after the world is gone it must stay there.
    EXPECT_EQ(calls, 3);
  }
  event.Invoke();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST_F(LifecycleTest, TransformsCombineThroughTheHierarchy) {
  SceneObject* parent = world.CreateObject("P");
  SceneObject* child = world.CreateObject("C", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  // The parent's turn of 90 degrees about y carries its forward axis from +z to +x, so the child
  // ends up at x = 10 + 1 = 11 and z = 0.
  child->transform().SetLocalPosition({0, 0, 1});  // one unit ahead of the parent
  Vector3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);

  child->transform().SetParent(nullptr);  // keeps its world pose
  EXPECT_NEAR(child->transform().position().x, 11.0f, 1e-5f);
  EXPECT_NEAR(child->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Without a parent the child becomes a root object, and it must belong to a scene again: the
  // active one.
  EXPECT_EQ(child->scene(), &world.activeScene());
}

// The inverse is kept between changes: after a grandparent moves, points set in world space
// through the parent must land where asked, not where the parent was.
TEST_F(LifecycleTest, WorldPositionsSetUnderAMovedAncestorLandWhereAsked) {
  SceneObject* top = world.CreateObject("Top");
  SceneObject* mid = world.CreateObject("Mid", &top->transform());
  SceneObject* a = world.CreateObject("A", &mid->transform());
  SceneObject* b = world.CreateObject("B", &mid->transform());
  mid->transform().SetLocalPosition({0, 1, 0});
  a->transform().SetPosition({5, 0, 0});  // inverts Mid as it stands
  top->transform().SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  // Mid now sits at (10, 1, 0), turned by 90 degrees, so B needs the local position (0, -1, -5).
  // With the inverse left from the earlier SetPosition it would get (5, -1, 0) and land at (10, 0,
  // -5).
  b->transform().SetPosition({5, 0, 0});
  const Vector3 bAt = b->transform().position();
  // Changes Mid itself after its inverse was used for B, so the next SetPosition below it needs a
  // new inverse once more.
  mid->transform().SetLocalScale({2, 2, 2});
  a->transform().SetPosition({-3, 4, 7});
  const Vector3 aAt = a->transform().position();
  for (auto [p, want] : {std::pair{bAt, Vector3{5, 0, 0}}, std::pair{aAt, Vector3{-3, 4, 7}}}) {
    EXPECT_NEAR(p.x, want.x, 1e-4f);
    EXPECT_NEAR(p.y, want.y, 1e-4f);
    EXPECT_NEAR(p.z, want.z, 1e-4f);
  }
  Vector3 local = mid->transform().InverseTransformPoint({12, 1, 0});  // two ahead of Mid, at its scale of 2
  EXPECT_NEAR(local.z, 1.0f, 1e-4f);
  EXPECT_NEAR(local.x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace Platform
