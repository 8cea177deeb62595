// The road network stitched across chunks, spawn points and the car pool.
#include <algorithm>
#include <array>
#include <cmath>

#include "gameplay/roads/AgentFollower.h"
#include "gameplay/roads/CarManager.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "tests/gameplay/chunks/CityFixture.h"

namespace Nubra::CityTest {
namespace {

using namespace Platform;

class RoadNetworkTest : public CityFixture {
 protected:
  // A chunk-like parent at `at` turned by `yaw`, with a manager and the given waypoints
  // (class, front, right, back, left).
  struct W {
    int cls, front = 0, right = 0, back = 0, left = 0;
  };
  WaypointManager* Manager(Vector3 at, float yaw, std::vector<W> ws, float radius = 25) {
    SceneObject* chunk = host.world().CreateObject("Chunk");
    chunk->transform().SetPosition(at);
    chunk->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    SceneObject* roads = host.world().CreateObject("Roads", &chunk->transform());
    roads->transform().SetLocalPosition({});
    auto* m = roads->AddComponent<WaypointManager>();
    m->m_searchRadius = radius;
    for (const W& w : ws) {
      auto* p = host.world().CreateObject("W", &chunk->transform())->AddComponent<Waypoint>();
      p->connectionIndex = w.cls;
      p->frontConnection = w.front;
      p->rightConnection = w.right;
      p->backConnection = w.back;
      p->leftConnection = w.left;
      m->waypointList.push_back(p);
    }
    return m;
  }
  static Waypoint* W0(WaypointManager* m, size_t i = 0) { return m->waypointList[i].get(); }
};

TEST_F(RoadNetworkTest, NeighboursLinkByTheirSideAndDiagonalsCountAsFrontOrBack) {
  // Own waypoint leads front to class 7, right to 8, back to 9, left to 6.
  WaypointManager* own = Manager({0, 0, 0}, 0, {{5, 7, 8, 9, 6}}, 30);
  WaypointManager* north = Manager({0, 0, 20}, 0, {{7}, {8}});
  WaypointManager* east = Manager({20, 0, 0}, 0, {{8}, {7}});
  WaypointManager* northEast = Manager({20, 0, 20}, 0, {{7}, {8}});  // diagonal: front wins
  WaypointManager* twin = Manager({0, 0, 0}, 0, {{7}, {8}, {9}});    // same position: never a neighbour
  WaypointManager* far = Manager({0, 0, -40}, 0, {{9}});             // beyond the search radius
  std::vector<WaypointManager*> all{own, north, east, northEast, twin, far};
  own->FetchNewWaypoints(all);
  EXPECT_EQ(own->neighbours(), (std::vector<WaypointManager*>{north, east, northEast}));
  std::vector<Waypoint*> want{W0(north, 0), W0(east, 0), W0(northEast, 0)};
  EXPECT_EQ(W0(own)->connectedWaypoint, want);
  // A second update starts from clean links.
  own->FetchNewWaypoints({own, east});
  EXPECT_EQ(W0(own)->connectedWaypoint, (std::vector<Waypoint*>{W0(east, 0)}));
  // Unlinked, it falls back to its neighbour waypoint (none here).
  own->FetchNewWaypoints({own});
  EXPECT_EQ(W0(own)->GetNextRandomWaypoint(), nullptr);
}

TEST_F(RoadNetworkTest, ATurnedChunkLinksTheExitsItReallyHas) {
  // A corner with exits front (class 1) and right (class 2), each leading to the facing
  // gate of the neighbour (back 3, left 4). Turned by 90 degrees its exits face right and back.
  auto corner = [&](Vector3 at, float yaw) { return Manager(at, yaw, {{1, 3, 0, 0, 0}, {2, 0, 4, 0, 0}}); };
  auto gates = [&](Vector3 at) { return Manager(at, 0, {{1, 3}, {2, 0, 4}, {3, 0, 0, 1}, {4, 0, 0, 0, 2}}); };
  for (float yaw : {0.0f, 90.0f, 180.0f}) {
    WaypointManager* c = corner({0, 0, 0}, yaw);
    WaypointManager* n = gates({0, 0, 20});
    WaypointManager* e = gates({20, 0, 0});
    WaypointManager* s = gates({0, 0, -20});
    WaypointManager* w = gates({-20, 0, 0});
    std::vector<WaypointManager*> all{c, n, e, s, w};
    for (WaypointManager* m : all) m->FetchNewWaypoints(all);
    // Which neighbour each exit reaches: the gate facing it.
    auto reach = [&](size_t exit) {
      std::vector<Waypoint*> got = W0(c, exit)->connectedWaypoint;
      return got.size() == 1 ? got[0] : nullptr;
    };
    if (yaw == 0) {
      EXPECT_EQ(reach(0), W0(n, 2)) << "front exit to the north neighbour's back gate";
      EXPECT_EQ(reach(1), W0(e, 3)) << "right exit to the east neighbour's left gate";
    } else if (yaw == 90) {
      EXPECT_EQ(reach(0), W0(e, 3)) << "front now faces east";
      EXPECT_EQ(reach(1), W0(s, 0)) << "right now faces south";
    } else {
      EXPECT_EQ(reach(0), W0(s, 0));
      EXPECT_EQ(reach(1), W0(w, 1));
    }
    for (WaypointManager* m : all)
      if (m != c) Destroy(&m->sceneObject());
    Destroy(&c->sceneObject());
    Step();
  }
}

class CarPoolTest : public RoadNetworkTest {
 protected:
  void SetUp() override {
    RoadNetworkTest::SetUp();
    host.templates().Add("t/car", json::parse(R"({"name": "Car", "layer": "Car", "components": [
      {"type": "RigidBody", "m_mass": 100, "m_useGravity": false},
      {"type": "BoxCollider", "m_size": [2, 1.5, 4]},
      {"type": "AgentFollower"}]})"));
    host.templates().Validate();
    player = host.world().CreateObject("Player");
    player->SetTag("Player");
    pool = host.world().CreateObject("Traffic")->AddComponent<CarManager>();
    pool->m_originalCar = {"t/car"};
    pool->m_maxCarDistance = 50;
  }
  SpawnPoint* Spawn(WaypointManager* m, Vector3 at, E_SpawnPointType type = E_SpawnPointType::BasicCar) {
    auto* s = host.world().CreateObject("Spawn")->AddComponent<SpawnPoint>();
    s->transform().SetPosition(at);
    s->spawnPointType = type;
    m->m_spawnPointList.push_back(s);
    return s;
  }
  WaypointManager* Roads(Vector3 at) {
    auto* m = host.world().CreateObject("Roads")->AddComponent<WaypointManager>();
    m->transform().SetPosition(at);
    return m;
  }
  // Spawn points are grouped when their manager is created: make managers after them.
  WaypointManager* RoadsWith(Vector3 at, std::vector<Vector3> points) {
    SceneObject* o = host.world().CreateObject("Roads");
    o->SetActive(false);
    auto* m = o->AddComponent<WaypointManager>();
    o->transform().SetPosition(at);
    for (Vector3 p : points) Spawn(m, p);
    o->SetActive(true);
    return m;
  }
  SceneObject* player = nullptr;
  CarManager* pool = nullptr;
};

TEST_F(CarPoolTest, AFreePointIsReservedOnceAndAnEmptyPoolCreatesNoCar) {
  WaypointManager* m = RoadsWith({0, 0, 0}, {{5, 0, 0}});
  pool->m_availableCarFromPool = 0;
  pool->UpdateWPMList({m});
  EXPECT_TRUE(pool->carPool().empty());
  pool->m_availableCarFromPool = 3;
  pool->UpdateWPMList({m});
  ASSERT_EQ(pool->carPool().size(), 1u) << "one point, one car; the search then finds none";
  EXPECT_EQ(pool->m_availableCarFromPool, 2.0f);
  SpawnPoint* s = m->GetSpawnPoints(E_SpawnPointType::BasicCar)->at(0);
  EXPECT_FALSE(s->IsAvailable());
  EXPECT_TRUE(s->HasCarSpawned());
  EXPECT_EQ(m->GetSpawnPoints(E_SpawnPointType::PoliceCar), nullptr);
  // Managers beyond the selector's distance offer nothing.
  WaypointManager* far = RoadsWith({80, 0, 0}, {{80, 0, 5}});
  pool->UpdateWPMList({far});
  EXPECT_EQ(pool->carPool().size(), 1u);
}

TEST_F(CarPoolTest, ADrawnPointWithACarOnItEndsTheSearchEvenWithOtherPointsFree) {
  WaypointManager* m = RoadsWith({0, 0, 0}, {{5, 0, 0}});
  // A car collider on the cars' layer next to the only point.
  SceneObject* blocker = host.world().CreateObject("Blocker");
  blocker->SetLayer(SpawnPoint::CarLayer);
  blocker->transform().SetPosition({7, 0, 0});
  blocker->AddComponent<BoxCollider>();
  Step();
  EXPECT_TRUE(m->GetSpawnPoints(E_SpawnPointType::BasicCar)->at(0)->HaveCarInside());
  pool->m_availableCarFromPool = 1;
  pool->UpdateWPMList({m});
  EXPECT_TRUE(pool->carPool().empty());
  // A collider on another layer does not count.
  blocker->SetLayer(0);
  Step();
  EXPECT_FALSE(m->GetSpawnPoints(E_SpawnPointType::BasicCar)->at(0)->HaveCarInside());
}

TEST_F(CarPoolTest, KeepNearMovesAFarCarParksItWithoutAPointAndReusesItLater) {
  WaypointManager* m = RoadsWith({0, 0, 0}, {{5, 0, 0}, {-5, 0, 0}});
  pool->m_availableCarFromPool = 1;
  pool->UpdateWPMList({m});
  ASSERT_EQ(pool->carPool().size(), 1u);
  SceneObject* car = pool->carPool()[0].get();
  AgentFollower* f = car->GetComponent<AgentFollower>();
  SpawnPoint* first = f->spawnPoint();
  ASSERT_TRUE(first);
  // Near the player: nothing happens.
  pool->KeepNearStep(0);
  EXPECT_EQ(f->spawnPoint(), first);
  // Too far: sent to the other free point; the first is released.
  player->transform().SetPosition({0, 0, 0});
  car->transform().SetPosition({200, 0, 0});
  pool->KeepNearStep(0);
  SpawnPoint* second = f->spawnPoint();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->IsAvailable());
  EXPECT_FALSE(first->HasCarSpawned());
  EXPECT_EQ(car->transform().position(), second->transform().position());
  // Every point taken or seen: the car is parked in the void, held still.
  first->SetIsAvailable(false);
  car->transform().SetPosition({200, 0, 0});
  pool->KeepNearStep(1);
  EXPECT_TRUE(f->isInVoid());
  EXPECT_EQ(f->spawnPoint(), nullptr);
  EXPECT_TRUE(car->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(pool->parkedCount(), 1);
  // A parked car is placed again once a point is free, and may move again.
  first->SetIsAvailable(true);
  second->SetIsAvailable(true);
  second->SetHasCarSpawned(false);
  pool->KeepNearStep(2);
  EXPECT_FALSE(f->isInVoid());
  EXPECT_TRUE(f->spawnPoint());
  EXPECT_EQ(pool->parkedCount(), 0);
  EXPECT_EQ(pool->carPool().size(), 1u) << "pooled, never recreated";
}

TEST_F(CarPoolTest, ACarSentToItsOwnPointKeepsTheReservation) {
  WaypointManager* m = RoadsWith({0, 0, 0}, {{5, 0, 0}});
  pool->m_availableCarFromPool = 1;
  pool->UpdateWPMList({m});
  AgentFollower* f = pool->carPool()[0]->GetComponent<AgentFollower>();
  SpawnPoint* s = f->spawnPoint();
  f->SetToSpawner(s);
  EXPECT_EQ(f->spawnPoint(), s);
  EXPECT_TRUE(s->HasCarSpawned());
  EXPECT_FALSE(s->IsAvailable());
}

TEST_F(CarPoolTest, ASpawnPointIsVisibleWhenItOrAPartOfItsMeshIsInsideTheView) {
  SceneObject* camObject = host.world().CreateObject("Camera");
  Camera* cam = camObject->AddComponent<Camera>();
  camObject->transform().SetPosition({0, 0, 0});  // looking along +z
  auto* bare = host.world().CreateObject("Bare")->AddComponent<SpawnPoint>();
  bare->transform().SetPosition({0, 0, 20});
  EXPECT_TRUE(bare->IsVisibleFrom(*cam));
  bare->transform().SetPosition({0, 0, -5});
  EXPECT_FALSE(bare->IsVisibleFrom(*cam)) << "no mesh: behind a plane is not visible";
  // A long marker just behind the camera that reaches in front of the near plane.
  SceneObject* o = host.world().CreateObject("Marked");
  o->SetActive(false);
  auto* r = o->AddComponent<MeshRenderer>();
  r->m_size = {2, 2, 12};
  auto* marked = o->AddComponent<SpawnPoint>();
  o->SetActive(true);
  o->transform().SetPosition({0, 0, -2});
  EXPECT_TRUE(marked->IsVisibleFrom(*cam));
  o->transform().SetPosition({0, 0, -20});
  EXPECT_FALSE(marked->IsVisibleFrom(*cam));
  // The view follows the camera at once, within the same frame: turned round, then narrowed.
  camObject->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  EXPECT_TRUE(marked->IsVisibleFrom(*cam));
  bare->transform().SetPosition({0, 4, -10});
  EXPECT_TRUE(bare->IsVisibleFrom(*cam));
  cam->SetFieldOfView(30);
  EXPECT_FALSE(bare->IsVisibleFrom(*cam)) << "outside the narrower view";
}

// The answers against the points of the marker themselves, for markers swept round the
// camera across every side of the view, carried by a turned parent that moves between asks.
TEST_F(CarPoolTest, ASpawnPointSeenThroughItsParentAnswersAsItsMarkersPointsDo) {
  SceneObject* camObject = host.world().CreateObject("Camera");
  Camera* cam = camObject->AddComponent<Camera>();
  camObject->transform().SetPositionAndRotation({1, 2, -3}, Quaternion::Euler(10, 20, 0));
  SceneObject* chunk = host.world().CreateObject("Chunk");
  SceneObject* o = host.world().CreateObject("Spawn", &chunk->transform());
  o->SetActive(false);
  auto* r = o->AddComponent<MeshRenderer>();
  r->m_size = {2, 1.5f, 4.5f};
  r->m_center = {0, 0.25f, 0.5f};
  auto* spawn = o->AddComponent<SpawnPoint>();
  o->SetActive(true);
  o->transform().SetLocalPositionAndRotation({0, 0.5f, 0}, Quaternion::Euler(0, 15, 0));
  const std::array<Plane, 6> planes = cam->CalculateFrustumPlanes();
  auto expected = [&] {
    const Transform& t = o->transform();
    for (const Plane& plane : planes) {
      if (plane.GetDistanceToPoint(t.position()) >= 0.0f) continue;
      for (const auto& v : r->mesh()->vertices)
        if (plane.GetDistanceToPoint(t.TransformPoint(Vector3::Scale(v.position, r->m_size) + r->m_center)) >= 0.0f)
          return true;
      return false;
    }
    return true;
  };
  int inside = 0, reachingIn = 0, hidden = 0;
  for (float radius : {1.5f, 6.0f, 14.0f, 30.0f})
    for (float angle = 0; angle < 360; angle += 1) {
      const float a = angle * Math::Deg2Rad;
      chunk->transform().SetPositionAndRotation({1 + radius * std::sin(a), 1.0f, -3 + radius * std::cos(a)},
                                                Quaternion::Euler(0, angle * 3, 0));
      const bool want = expected();
      EXPECT_EQ(spawn->IsVisibleFrom(*cam), want) << "radius " << radius << ", angle " << angle;
      const bool centreInside = std::all_of(planes.begin(), planes.end(), [&](const Plane& p) {
        return p.GetDistanceToPoint(o->transform().position()) >= 0.0f;
      });
      (want ? (centreInside ? inside : reachingIn) : hidden) += 1;
    }
  // The sweep must cross the sides of the view, not only pass well inside or outside.
  EXPECT_GT(inside, 5);
  EXPECT_GT(reachingIn, 5);
  EXPECT_GT(hidden, 5);
}

}  // namespace
}  // namespace Nubra::CityTest
