#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavScene.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/World.h"

namespace Platform {
namespace {

class Navigation : public ::testing::Test {
 protected:
  // 30 steps make one second, which is how the step counts below turn into distances.
  static constexpr float kDt = 1.0f / 30.0f;
  void SetUp() override {
    world.MakeCurrent();
    // The cache and the settings are static, so each test resets them to keep clear of what an
    // earlier one left.
    NavMesh::ClearCache();
    NavMesh::SetSettings({});
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Adds a box collider under root. With an area name the box is also a surface of that area; with
  // null it has a collider only and so acts as an obstacle.
  void Slab(SceneObject* root, Vector3 center, Vector3 size, const char* area) {
    SceneObject* o = world.CreateObject(area ? area : "obstacle", &root->transform());
    o->transform().SetLocalPosition(center);
    o->AddComponent<BoxCollider>()->m_size = size;
    if (area) o->AddComponent<NavSurface>()->m_area = area;
  }
  // A 40 m chunk: walkable ground either side of a 4 m road along z, and a block.
  SceneObject* Chunk(Quaternion rotation = Quaternion::identity()) {
    SceneObject* root = world.CreateObject("chunk");
    root->transform().SetRotation(rotation);
    // Centre -11 and width 18 span x from -20 to -2, the mirrored slab spans 2 to 20, and the road
    // fills the 4 m between. Each slab is 1 m thick around y = -0.5, so the ground lies at y = 0.
    Slab(root, {-11, -0.5f, 0}, {18, 1, 40}, "Walkable");
    Slab(root, {11, -0.5f, 0}, {18, 1, 40}, "Walkable");
    Slab(root, {0, -0.5f, 0}, {4, 1, 40}, "Traffic");
    // The block covers x from -12 to -8 and z from 8 to 12, and stands 2 m high on the ground.
    Slab(root, {-10, 1, 10}, {4, 2, 4}, nullptr);
    return root;
  }
  NavMeshAgent* Agent(Vector3 at) {
    SceneObject* o = world.CreateObject("agent");
    o->transform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    // At 6 m/s with 20 m/s² an agent reaches full speed in 0.3 s, so the walking times below are
    // close to distance divided by 6.
    a->SetSpeed(6);
    a->SetAcceleration(20);
    return a;
  }
  World world;
};

TEST_F(Navigation, BakedTileSamplesByAreaMask) {
  auto tile = NavMesh::BakeTile(*Chunk());
  ASSERT_GT(tile->polygons, 0);
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  // A mask has one bit per area index. An unknown name gives -1, which must not be used as a
  // shift, so only known names are turned into masks.
  const int walk = 1 << NavMesh::GetAreaFromName("Walkable");
  const int traffic = 1 << NavMesh::GetAreaFromName("Traffic");
  EXPECT_EQ(NavMesh::GetAreaFromName("Nowhere"), -1);

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({10, 1, 0}, hit, 2.0f));
  // The query starts 1 m above the ground and must snap down to it; the tolerance allows for the
  // coarseness of the baked mesh.
  EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
  EXPECT_EQ(hit.area, NavMesh::GetAreaFromName("Walkable"));
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0.5f, 5}, hit, 1.0f, traffic));
  EXPECT_EQ(hit.area, NavMesh::GetAreaFromName("Traffic"));
  // On the road with only walkable ground allowed: the nearest pavement is 2 m away.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 5}, hit, 1.0f, walk));
  // The point is the same as before, but 3 m reaches past the road's edge at x = 2 or -2, so
  // walkable ground is found.
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, 5}, hit, 3.0f, walk));
  EXPECT_NE(hit.area, NavMesh::GetAreaFromName("Traffic"));
  // Inside the block, and beyond the tile: nothing.
  EXPECT_FALSE(NavMesh::SamplePosition({-10, 1, 10}, hit, 0.5f));
  EXPECT_FALSE(NavMesh::SamplePosition({60, 0, 0}, hit, 2.0f));
}

TEST_F(Navigation, OneBakedTileServesManyCellsAndTheCache) {
  auto tile = NavMesh::BakeTile(*Chunk());
  NavMesh::CacheTile("chunk@0", tile);
  // The same tile object comes back, not a rebuilt one, and an unknown key gives null.
  EXPECT_EQ(NavMesh::CachedTile("chunk@0"), tile);
  EXPECT_EQ(NavMesh::CachedTile("chunk@90"), nullptr);
  // One baked tile is placed in three cells; the tile holds no position of its own, the cell
  // supplies it.
  for (int cx = -1; cx <= 1; ++cx) ASSERT_TRUE(NavMesh::AddTile(*NavMesh::CachedTile("chunk@0"), cx, 2));
  EXPECT_EQ(NavMesh::tileCount(), 3);
  NavMeshHit hit;
  // Cell (1, 2) is centred on x = 40 and z = 80, so this point lies in the middle of it.
  EXPECT_TRUE(NavMesh::SamplePosition({40, 0, 80}, hit, 1.0f));
  EXPECT_TRUE(NavMesh::SamplePosition({-30, 0, 85}, hit, 1.0f));
  EXPECT_TRUE(NavMesh::RemoveTile(1, 2));
  EXPECT_FALSE(NavMesh::RemoveTile(1, 2));
  // The neighbouring tile in cell (0, 2) ends at x = 20, far outside the 1 m search radius.
  EXPECT_FALSE(NavMesh::SamplePosition({40, 0, 80}, hit, 1.0f));
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 80}, hit, 1.0f)) << "neighbours untouched";

  // The same chunk turned a quarter: its road now runs along x.
  world.Destroy(world.Find("chunk"));
  // The old chunk has to be out of the world by now, so that only the turned one exists.
  auto turned = NavMesh::BakeTile(*Chunk(Quaternion::Euler(0, 90, 0)));
  ASSERT_TRUE(NavMesh::AddTile(*turned, 5, 5));
  const int traffic = 1 << NavMesh::GetAreaFromName("Traffic");
  // Cell (5, 5) is centred on 200, 200. After the quarter turn a point 10 m along x is still on
  // the road, while one 10 m along z is not.
  EXPECT_TRUE(NavMesh::SamplePosition({200 + 10, 0, 200}, hit, 0.5f, traffic));
  EXPECT_FALSE(NavMesh::SamplePosition({200, 0, 200 + 10}, hit, 0.5f, traffic));
}

TEST_F(Navigation, AgentsCrossTilesToTheirDestinationAndGoOffMeshWhenTheirTileGoes) {
  auto tile = NavMesh::BakeTile(*Chunk());
  // The tile is finished data, so the scene objects it was baked from can go before it is used.
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 1, 0));
  NavMeshAgent* a = Agent({-15, 0, -10});
  NavMeshAgent* b = Agent({15, 0, 5});
  // Agents join the mesh during a step, so one must pass before they are asked about it.
  Steps(1);
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({45, 0, 10}));
  ASSERT_TRUE(b->SetDestination({15, 0, -15}));
  Steps(2);
  EXPECT_FALSE(a->pathPending());
  float start = a->remainingDistance();
  // The straight line is sqrt(60² + 20²), about 63 m, so the path must be longer than 50 m.
  EXPECT_GT(start, 50.0f);
  Steps(30);
  // One second at up to 6 m/s, less the short run-up, covers a little over 5 m.
  EXPECT_LT(a->remainingDistance(), start - 5.0f);
  EXPECT_GT(a->velocity().magnitude(), 1.0f);
  EXPECT_GT(a->desiredVelocity().magnitude(), 1.0f);
  // Together with the earlier steps this gives about 11 s, just enough for 63 m at 6 m/s.
  Steps(300);
  EXPECT_LT(Vector3::Distance(a->transform().position(), {45, 0, 10}), 1.0f);
  EXPECT_LT(Vector3::Distance(b->transform().position(), {15, 0, -15}), 1.0f);

  // Its tile goes: off the mesh at once, standing still, asking nothing of the mesh.
  ASSERT_TRUE(NavMesh::RemoveTile(1, 0));
  // The first agent stands at x = 45, inside the removed cell that spans 20 to 60; the second
  // stayed at x = 15 in the other cell.
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_TRUE(b->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({-15, 0, 0}));
  Vector3 where = a->transform().position();
  Steps(30);
  EXPECT_EQ(a->transform().position(), where);
  EXPECT_EQ(a->velocity(), Vector3::zero());

  // Back again: a warp puts it on the mesh and it walks home.
  ASSERT_TRUE(NavMesh::AddTile(*tile, 1, 0));
  // Putting the tile back does not by itself return the agent to the mesh; the warp places it
  // there, at the spot where it stood.
  EXPECT_TRUE(a->Warp(where));
  ASSERT_TRUE(a->SetDestination({-15, 0, 0}));
  // About 13 s for a way of some 61 m, which needs a little over 10 s.
  Steps(400);
  EXPECT_LT(Vector3::Distance(a->transform().position(), {-15, 0, 0}), 1.0f);
}

TEST_F(Navigation, StoppingDistanceStopAndAreaMaskedAgents) {
  auto tile = NavMesh::BakeTile(*Chunk());
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  NavMeshAgent* a = Agent({-15, 0, 0});
  a->SetStoppingDistance(3.0f);
  // A walker kept off the road cannot reach the other side.
  NavMeshAgent* walker = Agent({-15, 0, -15});
  walker->SetAreaMask(1 << NavMesh::GetAreaFromName("Walkable"));
  Steps(1);
  ASSERT_TRUE(a->SetDestination({-5, 0, 0}));
  walker->SetDestination({15, 0, -15});
  Steps(150);
  float d = Vector3::Distance(a->transform().position(), {-5, 0, 0});
  EXPECT_LT(d, 3.6f);
  EXPECT_GT(d, 2.0f);
  EXPECT_LT(walker->transform().position().x, -1.0f);
  // It went as near as it can and stands: its way has run out there, so it can choose another.
  EXPECT_LT(walker->velocity().magnitude(), 0.1f);
  EXPECT_LT(walker->remainingDistance(), 1.0f);
  EXPECT_TRUE(walker->hasPath());

  a->SetDestination({-15, 0, -5});
  a->SetStopped(true);
  Vector3 held = a->transform().position();
  Steps(30);
  EXPECT_LT(Vector3::Distance(a->transform().position(), held), 0.5f);
  EXPECT_TRUE(a->isStopped());
  a->SetStopped(false);
  Steps(120);
  EXPECT_LT(Vector3::Distance(a->transform().position(), {-15, 0, -5}), 3.6f);

  // Disabled agents leave the crowd; enabled again they stand where they were.
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
}

// Exactly head-on, only the avoidance search parts two agents: pushed apart along the
// line between them, they would stand nose to nose. They set off out of each other's
// range, where an agent alone skips the search, so the search must come back in time.
TEST_F(Navigation, AgentsMeetingHeadOnSidestepWithEitherAvoidanceAndBothArrive) {
  auto tile = NavMesh::BakeTile(*Chunk());
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  struct Case {
    const char* who;
    float radius, speed, acceleration;
    NavMeshAgent::Avoidance quality;
  };
  const Case cases[] = {
      {"walkers, fine", 0.4f, 6, 20, NavMeshAgent::Avoidance::High},
      {"walkers, coarse", 0.4f, 6, 20, NavMeshAgent::Avoidance::Low},
      {"cars, fine", 1.0f, 15, 30, NavMeshAgent::Avoidance::High},
      {"cars, coarse", 1.0f, 15, 30, NavMeshAgent::Avoidance::Low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    NavMeshAgent* a = Agent({12, 0, -15});
    NavMeshAgent* b = Agent({12, 0, 15});
    for (NavMeshAgent* x : {a, b}) {
      x->m_radius = c.radius;
      x->SetSpeed(c.speed);
      x->SetAcceleration(c.acceleration);
    }
    Steps(1);
    // Set on agents already in the crowd: it takes effect at once.
    a->SetAvoidance(c.quality);
    b->SetAvoidance(c.quality);
    EXPECT_EQ(a->avoidance(), c.quality);
    ASSERT_TRUE(a->SetDestination({12, 0, 15}));
    ASSERT_TRUE(b->SetDestination({12, 0, -15}));
    NavScene& nav = NavScene::For(world);
    float closest = 1e9f, widest = 0;
    int searchedApart = 0, searchedClose = 0;
    for (int i = 0; i < 300; ++i) {
      const float apart = Vector3::Distance(a->transform().position(), b->transform().position());
      Steps(1);
      const Vector3 pa = a->transform().position(), pb = b->transform().position();
      closest = std::min(closest, Vector3::Distance(pa, pb));
      widest = std::max(widest, std::abs(pa.x - 12));
      (apart > c.radius * 13 ? searchedApart : searchedClose) += nav.avoidingAgents();
    }
    EXPECT_LT(Vector3::Distance(a->transform().position(), {12, 0, 15}), 1.0f);
    EXPECT_LT(Vector3::Distance(b->transform().position(), {12, 0, -15}), 1.0f);
    EXPECT_GT(closest, 2 * c.radius);
    EXPECT_GT(widest, 0.3f);
    EXPECT_EQ(searchedApart, 0) << "out of each other's range neither searches";
    EXPECT_GT(searchedClose, 0);
    world.Destroy(&a->sceneObject());
    world.Destroy(&b->sceneObject());
    Steps(1);
  }
}

// Only a neighbour in an agent's way sets it searching: one walking alongside does not,
// one standing on its line does, and it walks round that one.
TEST_F(Navigation, AgentsSearchForAWayOnlyRoundNeighboursInTheirWay) {
  auto tile = NavMesh::BakeTile(*Chunk());
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  struct Case {
    const char* what;
    Vector3 otherFrom;
    bool otherWalks;  // alongside, to the same end; or it stands
    bool searches;
  };
  const Case cases[] = {
      {"walking alongside", {14, 0, -15}, true, false},
      {"standing on its line", {12, 0, 0}, false, true},
  };
  NavScene& nav = NavScene::For(world);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* a = Agent({12, 0, -15});
    NavMeshAgent* b = Agent(c.otherFrom);
    Steps(1);
    ASSERT_TRUE(a->SetDestination({12, 0, 15}));
    if (c.otherWalks) {
      ASSERT_TRUE(b->SetDestination(c.otherFrom + Vector3{0, 0, 30}));
    }
    int searched = 0;
    float closest = 1e9f;
    for (int i = 0; i < 240; ++i) {
      Steps(1);
      // Near their ends the two walking alongside close in on their destinations, 2 m apart.
      if (i < 90) searched += nav.avoidingAgents();
      closest = std::min(closest, Vector3::Distance(a->transform().position(), b->transform().position()));
    }
    EXPECT_EQ(searched > 0, c.searches) << searched;
    EXPECT_GT(closest, a->m_radius + b->m_radius);
    EXPECT_LT(Vector3::Distance(a->transform().position(), {12, 0, 15}), 1.0f);
    world.Destroy(&a->sceneObject());
    world.Destroy(&b->sceneObject());
    Steps(1);
  }
}

// A chaser sets its destination every step to a quarry that moves a little each time,
// mostly within one polygon of the mesh and now and then into the next.
TEST_F(Navigation, AChaserSettingItsDestinationEveryStepFollowsAMovingTarget) {
  auto tile = NavMesh::BakeTile(*Chunk());
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  NavMeshAgent* chaser = Agent({15, 0, 15});
  Steps(1);
  // The quarry crosses the road and walks up the far pavement, past the block.
  auto quarry = [](int step) {
    const float t = float(step) * kDt;
    return t < 4 ? Vector3{12 - 6.75f * t, 0, -15} : Vector3{-15, 0, std::min(-15 + 3 * (t - 4), 18.0f)};
  };
  float farthest = 0;
  for (int i = 0; i < 450; ++i) {
    ASSERT_TRUE(chaser->SetDestination(quarry(i)));
    Steps(1);
    if (i > 200) farthest = std::max(farthest, Vector3::Distance(chaser->transform().position(), quarry(i)));
  }
  EXPECT_LT(farthest, 4.0f) << "it keeps up once it has caught up";
  // The quarry stands still: the chaser comes up to it, not to where it was.
  Steps(60);
  EXPECT_LT(Vector3::Distance(chaser->transform().position(), quarry(450)), 1.0f);
  EXPECT_LT(chaser->remainingDistance(), 1.0f);
}

// At sixty frames a second the crowd steers every other frame; the agents still move
// every frame, evenly, and a tile taken away stops its agents on the very next frame.
TEST_F(Navigation, AtSixtyFramesASecondAgentsMoveEveryFrameAndStopAtOnceOffTheMesh) {
  auto tile = NavMesh::BakeTile(*Chunk());
  world.Destroy(world.Find("chunk"));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 0, 0));
  ASSERT_TRUE(NavMesh::AddTile(*tile, 1, 0));
  NavMeshAgent* a = Agent({-15, 0, -15});
  world.Step(1.0f / 60);
  ASSERT_TRUE(a->SetDestination({45, 0, -15}));
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);  // up to speed
  float least = 1e9f, most = 0;
  for (int i = 0; i < 40; ++i) {
    const Vector3 before = a->transform().position();
    world.Step(1.0f / 60);
    const float moved = Vector3::Distance(before, a->transform().position());
    least = std::min(least, moved), most = std::max(most, moved);
  }
  EXPECT_GT(least, 0.6f * 6 / 60) << "it moves on every frame";
  EXPECT_LT(most, 1.4f * 6 / 60) << "and as far on each";
  EXPECT_GT(Vector3::Dot(a->transform().forward(), a->velocity().normalized()), 0.99f) << "facing its way";
  for (int i = 0; i < 600 && Vector3::Distance(a->transform().position(), {45, 0, -15}) > 1.0f; ++i)
    world.Step(1.0f / 60);
  EXPECT_LT(Vector3::Distance(a->transform().position(), {45, 0, -15}), 1.0f);

  ASSERT_TRUE(a->SetDestination({-15, 0, -15}));
  for (int frames = 1; frames <= 2; ++frames) {
    SCOPED_TRACE(frames);
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
    // The tile goes after one frame or two since the crowd's last step.
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    ASSERT_TRUE(NavMesh::RemoveTile(1, 0));
    const Vector3 where = a->transform().position();
    world.Step(1.0f / 60);
    EXPECT_EQ(a->transform().position(), where);
    ASSERT_TRUE(NavMesh::AddTile(*tile, 1, 0));
    ASSERT_TRUE(a->Warp(where));
    ASSERT_TRUE(a->SetDestination({-15, 0, -15}));
  }
}

TEST_F(Navigation, AnAgentPlacedAwayFromTheMeshIsOffIt) {
  NavMeshAgent* a = Agent({500, 0, 500});
  Steps(2);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  // Off the mesh there is no path, so the distance reads zero. Zero alone therefore does not mean
  // that an agent has arrived.
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

}  // namespace
}  // namespace Platform
