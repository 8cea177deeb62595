#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/World.h"

namespace Platform {
namespace {

// Root > Mid > Leaf, with Sibling beside Leaf and Other a second root. A stamp read must
// differ from the current stamp after any change of the reader's world pose, however many
// writes came before the read and whichever ancestor was written.
struct Tree {
  World world;
  Transform& root = world.CreateObject("Root")->transform();
  Transform& mid = world.CreateObject("Mid", &root)->transform();
  Transform& leaf = world.CreateObject("Leaf", &mid)->transform();
  Transform& sibling = world.CreateObject("Sibling", &mid)->transform();
  Transform& other = world.CreateObject("Other")->transform();
};

TEST(TransformStampTest, AReadStampMovesExactlyWhenTheWorldPoseChanges) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> before;  // runs ahead of the read
    std::function<Transform&(Tree&)> reader;
    std::function<void(Tree&)> after;
    bool moved;
  };
  const auto nothing = [](Tree&) {};
  const Case cases[] = {
      {"parent written twice", nothing, [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) {
         t.mid.SetLocalPosition({1, 0, 0});
         t.mid.SetLocalPosition({2, 0, 0});
       },
       true},
      {"grandparent written", nothing, [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) { t.root.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, true},
      // The writes before the read leave Leaf dirty; a later write to Root must still reach it.
      {"ancestors written before the read",
       [](Tree& t) {
         t.mid.SetLocalPosition({0, 1, 0});
       },
       [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) {
         t.root.SetLocalPosition({0, 0, 5});
       },
       true},
      // Root's pose read (cleaning Root only) between the read and the write.
      {"ancestor read in between", nothing, [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) {
         (void)t.root.position();
         t.mid.SetLocalScale({2, 2, 2});
         t.root.SetLocalPosition({3, 0, 0});
       },
       true},
      {"parent re-parented", nothing, [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) { t.mid.SetParent(&t.other, false); }, true},
      {"sibling written", nothing, [](Tree& t) -> Transform& { return t.leaf; },
       [](Tree& t) {
         t.sibling.SetLocalPosition({1, 2, 3});
       },
       false},
      {"child written", nothing, [](Tree& t) -> Transform& { return t.mid; },
       [](Tree& t) {
         t.leaf.SetLocalPosition({1, 2, 3});
       },
       false},
      {"nothing written", nothing, [](Tree& t) -> Transform& { return t.leaf; }, nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    c.before(t);
    Transform& reader = c.reader(t);
    const uint32_t seen = reader.changeStamp();
    c.after(t);
    EXPECT_EQ(reader.changeStamp() != seen, c.moved);
  }
}

// Stopping at dirty children must not leave a stale world pose anywhere below.
TEST(TransformStampTest, WorldPosesFollowEveryWriteThroughDirtyChildren) {
  Tree t;
  t.root.SetLocalPosition({1, 0, 0});
  t.mid.SetLocalPosition({0, 1, 0});
  (void)t.mid.position();  // Mid clean, Leaf still dirty
  t.root.SetLocalPosition({5, 0, 0});
  t.root.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  t.leaf.SetLocalPosition({0, 0, 1});
  const Vector3 p = t.leaf.position();
  EXPECT_NEAR(p.x, 6.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  t.root.SetLocalPosition({7, 0, 0});
  EXPECT_NEAR(t.leaf.position().x, 8.0f, 1e-5f);
}

// A world rotation read below dirty ancestors must still follow their later turns.
TEST(TransformStampTest, WorldRotationsFollowTurnsAfterBeingReadBelowDirtyAncestors) {
  Tree t;
  EXPECT_EQ(t.leaf.rotation(), Quaternion::identity());  // everything above still dirty
  t.root.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 e = t.leaf.eulerAngles();
  EXPECT_NEAR(e.y, 90.0f, 1e-3f);
  (void)t.leaf.position();  // all clean now
  t.mid.SetLocalRotation(Quaternion::Euler(0, 0, 30));
  EXPECT_NEAR(t.leaf.forward().x, 1.0f, 1e-5f);  // still facing +x: the roll is about the forward axis
  EXPECT_NEAR(t.leaf.eulerAngles().z, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace Platform
