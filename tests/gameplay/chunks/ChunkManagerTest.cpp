// The chunk grid around the player's car: cells, the update walk, the weighted draw,
// designer-placed chunks, road blocks and the theme.
#include <algorithm>
#include <set>

#include "app/core/GameConfig.h"
#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/chunks/ChunkTileCache.h"
#include "gameplay/chunks/ThemeManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/roads/AgentFollower.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "tests/gameplay/chunks/CityFixture.h"

namespace Nubra::CityTest {
namespace {

using namespace Platform;

// Cells are centred on multiples of the chunk size, so with 20 m chunks cell 0 runs from -10 up to
// but not including 10. The index is the floor of (x + 10) / 20: 10 gives 1, -10 gives 0 and
// -10.01 gives -1. The z axis follows the same rule and height plays no part.
TEST(ChunkGrid, PositionsMapToCellsWithBordersOnThePositiveSide) {
  struct Case {
    Vector3 p;
    ChunkCell cell;
  } cases[] = {
      {{0, 0, 0}, {0, 0}},        {{9.99f, 0, 0}, {0, 0}}, {{10, 0, 0}, {1, 0}},    {{-10, 0, 0}, {0, 0}},
      {{-10.01f, 0, 0}, {-1, 0}}, {{0, 0, 10}, {0, 1}},    {{30, 5, -30}, {2, -1}}, {{-31, 0, 29.9f}, {-2, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChunkManager::CellOf(c.p, 20.0f), c.cell) << c.p.x << "," << c.p.z;
}

// The weights 1 and 3 give running sums of 1 and 4. A draw of 0 is below 1 and picks A; 1, 2 and 3
// are below 4 and pick B. A draw of 4 is past the total and gives -1, as do an empty table and one
// whose sums stay at 0, so callers must be ready for no pick.
TEST(ChunkGrid, TheWeightedDrawLandsInTheEntryWhoseRunningSumExceedsIt) {
  std::vector<ChunkProba> table = {{"A", 1}, {"B", 3}};
  EXPECT_EQ(ChunkManager::PickWeighted(table, 0), 0);
  for (int a : {1, 2, 3}) EXPECT_EQ(ChunkManager::PickWeighted(table, a), 1) << a;
  EXPECT_EQ(ChunkManager::PickWeighted(table, 4), -1);
  EXPECT_EQ(ChunkManager::PickWeighted({{"A", 0}, {"B", 0}}, 0), -1) << "all weights zero";
  EXPECT_EQ(ChunkManager::PickWeighted({}, 0), -1);
}

// The count is threat - 2, kept between 0 and the number of points. Threat 4 gives 2 blocks;
// threat 7 would give 5 but is cut to the 3 or 2 points there are, and a chunk without points gets
// none.
TEST(ChunkGrid, RoadBlocksAppearFromThreatThreeAndNeverOutnumberThePoints) {
  struct Case {
    int threat, points, blocks;
  } cases[] = {{0, 3, 0}, {2, 3, 0}, {3, 3, 1}, {4, 3, 2}, {5, 3, 3}, {7, 3, 3}, {7, 2, 2}, {9, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Chunk::RoadBlockCount(c.threat, c.points), c.blocks) << c.threat << " " << c.points;
}

// Fixture that builds a level from JSON templates around a bare transform tagged as the player,
// which the tests move to cross cells. MakeLevel fills `level`, `car` and `manager` and records
// the chunk updates; Cells reads the visible grid back.
class ChunkManagerTest : public CityFixture {
 protected:
  // A level with R = 1, 20 m chunks and the given table; an optional designer-placed chunk
  // at `fixedAt`.
  void MakeLevel(const std::string& table, const char* fixedChunk = nullptr, Vector3 fixedAt = {}) {
    // The level's table and its designer-placed chunk name these templates, so they are added
    // before the level is validated and instantiated.
    AddChunk("t/a");
    AddChunk("t/b");
    AddChunk("t/fixed", true);
    json children = json::array();
    json city = {{"name", "City"},
                 {"components",
                  {{{"type", "ChunkManager"},
                    {"m_chuckCountInRadius", 1},
                    {"m_chunkSize", 20.0},
                    {"m_buildNavigation", navigation}}}}};
    // The chunk hangs under the chunk manager's object, off centre if the caller asks and turned
    // by 100 degrees, so that both its position and its turn have something to snap.
    if (fixedChunk)
      city["children"] = {{{"template", fixedChunk},
                           {"name", "Designer Chunk"},
                           {"position", {fixedAt.x, 0, fixedAt.z}},
                           {"rotation", {0, 100, 0}}}};
    host.templates().Add("t/level",
                         {{"name", "Level"},
                          {"components",
                           {{{"type", "Level"}, {"chunkManager", {{"ref", "City"}}}, {"worldChunkInfo", {{"ref", ""}}}},
                            {{"type", "WorldChunkInfo"}, {"possibleChunkArray", json::parse(table)}}}},
                          {"children", {city, {{"name", "Car"}, {"tag", "Player"}}}}});
    host.templates().Validate();
    level = host.templates().Instantiate("t/level");
    car = level->transform().Find("Car");
    manager = level->GetComponentInChildren<ChunkManager>();
    // Listening begins before the first step, so an update raised while the first square is laid
    // would be counted. Assigning the subscription again replaces the one from an earlier
    // MakeLevel in the same test.
    updates = Listen(ChunkManager::OnChunksUpdate, [this](const std::vector<WaypointManager*>& l) {
      ++updateCount;
      lists.insert(&l);
      lastSize = l.size();
    });
    Step();
  }
  // Hidden chunks stay in the manager's list, so only active ones are taken. Being a set, the
  // result can't show two chunks on one cell; a test for duplicates has to count over the list
  // itself.
  std::set<std::pair<int, int>> Cells() const {
    std::set<std::pair<int, int>> s;
    for (auto& c : manager->chunks())
      if (c && c->sceneObject().activeSelf()) s.insert({c->chunkIndex.x, c->chunkIndex.y});
    return s;
  }

  // MakeLevel copies this into the manager's template, so a test that wants navigation sets it
  // first.
  bool navigation = false;
  SceneObject* level = nullptr;
  Transform* car = nullptr;
  ChunkManager* manager = nullptr;
  ScopedSubscription updates;
  int updateCount = 0;
  size_t lastSize = 0;
  // Addresses of the lists handed to the listener, kept only to compare them: one entry after
  // several updates means the same list was reused.
  std::set<const void*> lists;
};

// The square spans cells -1 to 1. With the car in cell 1 it spans 0 to 2, so column -1 leaves,
// column 2 enters and the two columns between must keep the very same chunk objects.
TEST_F(ChunkManagerTest, AOneCellMoveWithRadiusOneTradesTheTrailingColumnAndKeepsTheOtherSix) {
  MakeLevel(R"([{"chunk": "t/a", "proba": 1}, {"chunk": "t/b", "proba": 1}])");
  ASSERT_EQ(manager->chunks().size(), 9u);
  EXPECT_EQ(updateCount, 0) << "the first square raises only the generated event";
  // Which chunk stood on which cell before the move. The pointers are compared later but never
  // followed, since the chunks that left may no longer exist.
  std::map<std::pair<int, int>, Chunk*> before;
  for (auto& c : manager->chunks()) before[{c->chunkIndex.x, c->chunkIndex.y}] = c.get();
  car->SetPosition({20, 0, 0});
  Step(2);
  EXPECT_EQ(updateCount, 1);
  EXPECT_EQ(manager->curentChunkIndex, (ChunkCell{1, 0}));
  std::set<std::pair<int, int>> want;
  for (int i = 0; i <= 2; ++i)
    for (int j = -1; j <= 1; ++j) want.insert({i, j});
  EXPECT_EQ(Cells(), want);
  int kept = 0, created = 0;
  for (auto& c : manager->chunks()) {
    // A chunk counts as kept only if the same object is still on the same cell; a new object on an
    // old cell would count as created.
    auto it = before.find({c->chunkIndex.x, c->chunkIndex.y});
    (it != before.end() && it->second == c.get() ? kept : created)++;
  }
  EXPECT_EQ(kept, 6);
  EXPECT_EQ(created, 3);
  int destroyed = 0;
  for (auto& [cell, c] : before) destroyed += cell.first == -1 ? 1 : 0;
  EXPECT_EQ(destroyed, 3);
  for (auto& c : manager->chunks()) {
    // Drawn chunks are turned by 0, 90 or 180 degrees; a turn of 270 is not expected.
    EXPECT_TRUE(c->yaw == 0 || c->yaw == 90 || c->yaw == 180);
    EXPECT_EQ(c->transform().position(), Vector3(20.0f * c->chunkIndex.x, 0, 20.0f * c->chunkIndex.y));
  }
  EXPECT_EQ(lastSize, 9u) << "every loaded chunk's waypoint manager";
  // Standing still changes nothing; the list handed out is the manager's own, reused.
  car->SetPosition({40, 0, 0});
  Step(2);
  // x = 39 and z = 1 still lie in cell (2, 0), which starts at x = 30, so this move raises no
  // update. The two counted are the crossings to 20 and to 40.
  car->SetPosition({39, 0, 1});
  Step(2);
  EXPECT_EQ(updateCount, 2);
  EXPECT_EQ(lists.size(), 1u);
}

// The chunk is placed at (3, 0, -2), inside cell (0, 0), and must move to that cell's centre.
// Unlike a drawn chunk it is hidden when its cell is left, and it must be the one shown again on
// return.
TEST_F(ChunkManagerTest, ADesignerPlacedChunkSnapsToItsCellHidesWhenLeftAndComesBackWithoutADuplicate) {
  MakeLevel(R"([{"chunk": "t/a", "proba": 1}])", "t/fixed", {3, 0, -2});
  Chunk* fixed = nullptr;
  for (auto& c : manager->chunks())
    if (c->fixedChunk) fixed = c.get();
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->chunkIndex, (ChunkCell{0, 0}));
  EXPECT_EQ(fixed->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(fixed->yaw, 90) << "100 degrees snaps to the nearest quarter turn";
  // Nine and not ten: the placed chunk fills its own cell of the first square, so nothing is drawn
  // for that cell.
  EXPECT_EQ(manager->chunks().size(), 9u);
  // The square now covers columns 1 to 3, which leaves column 0 outside.
  car->SetPosition({40, 0, 0});
  Step(2);
  EXPECT_FALSE(fixed->sceneObject().activeSelf());
  EXPECT_EQ(manager->chunks().size(), 10u) << "hidden, not destroyed";
  car->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(fixed->sceneObject().activeSelf());
  // Counted over the whole list, hidden chunks included, because Cells would merge two chunks on
  // the same cell into one.
  int atOrigin = 0;
  for (auto& c : manager->chunks()) atOrigin += c->chunkIndex == ChunkCell{0, 0} ? 1 : 0;
  EXPECT_EQ(atOrigin, 1);
  EXPECT_EQ(Cells().size(), 9u);
}

// In the second table the only entry is t/a with weight 0. Getting t/b therefore shows that the
// default was used and not the sole entry of the table.
TEST_F(ChunkManagerTest, AnEmptyOrAllZeroTableFallsBackToTheDefaultChunk) {
  for (const char* table : {"[]", R"([{"chunk": "t/a", "proba": 0}])"}) {
    ApplicationManager::assets().defaultChunk = {"t/b"};
    navigation = false;
    MakeLevel(table);
    for (auto& c : manager->chunks()) EXPECT_EQ(c->templateId, "t/b") << table;
    // The old level is gone before the next table builds another under the same names.
    Destroy(level);
    Step();
  }
}

TEST_F(ChunkManagerTest, CrossingCellsAddsAndRemovesTilesAndNeverBakesATemplateTurnTwice) {
  navigation = true;
  MakeLevel(R"([{"chunk": "t/a", "proba": 1}])");
  EXPECT_EQ(NavMesh::tileCount(), 9);
  // Distinct turns met so far. There is a single template, so this is also the number of bakes
  // allowed: nine chunks showing 0, 90 and 180 degrees need three bakes, not nine.
  std::set<int> turns;
  auto seen = [&] {
    for (auto& c : manager->chunks()) turns.insert(c->yaw);
  };
  seen();
  EXPECT_EQ(manager->navigationBakes(), int(turns.size())) << "one bake per turn of the one template";
  // The route goes out along x, comes back one cell, then jumps diagonally to (0, 40), where just
  // one cell of the old square remains. The repeated 0 is a step without a crossing, and the last
  // move returns to cells that have already been left once.
  for (float x : {20.0f, 40.0f, 60.0f, 40.0f, 0.0f, 0.0f, 20.0f}) {
    car->SetPosition({x, 0, x == 0.0f ? 40.0f : 0.0f});
    Step(2);
    // New turns are noted before the bakes are compared, as a crossing may have drawn a turn not
    // met before.
    seen();
    // Tiles that leave must go as new ones arrive, or the count would grow past the nine cells of
    // the square.
    EXPECT_EQ(NavMesh::tileCount(), 9);
    EXPECT_EQ(manager->navigationBakes(), int(turns.size()));
  }
  // A later run (a new manager, the memory cache forgotten) reads the tiles from the folder.
  Destroy(level);
  Step();
  // With the memory cache emptied, a bake count of 0 can only come from tiles stored in the
  // folder.
  ChunkTileCache::ForgetMemory();
  MakeLevel(R"([{"chunk": "t/a", "proba": 1}])");
  EXPECT_EQ(manager->navigationBakes(), 0);
  EXPECT_EQ(NavMesh::tileCount(), 9);
  NavMeshHit hit;
  // The new level's square reaches from -30 to 30, so the origin has navigation. The point at x =
  // 80 was covered while the car stood at 60, which is why finding nothing there shows that its
  // old tile was removed.
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f));
  EXPECT_FALSE(NavMesh::SamplePosition({80, 0, 0}, hit, 1.0f)) << "a tile that left is gone";
}

// A level loaded by the game manager, with an initial threat, a road-block chance of 1 and
// chunks with three road-block points: blocks appear by threat.
TEST_F(ChunkManagerTest, LoadedChunksPlaceRoadBlocksByThreat) {
  host.templates().Add("t/block", json::parse(R"({"name": "Road Block"})"));
  // The three points set the upper limit on blocks per chunk. With a chance of 1 in the level
  // below, the number laid depends on the threat alone.
  host.templates().Add("t/blocky", json::parse(R"({
    "name": "Chunk",
    "components": [{"type": "Chunk", "policeBlockusAreaPointArray": [{"ref": "P0"}, {"ref": "P1"}, {"ref": "P2"}]}],
    "children": [{"name": "P0", "position": [1, 0, 0]}, {"name": "P1", "position": [2, 0, 0]},
                 {"name": "P2", "position": [3, 0, 0]}]})"));
  host.templates().Add("t/blocklevel", json::parse(R"({
    "name": "Level",
    "components": [{"type": "Level", "chunkManager": {"ref": "City"}, "worldChunkInfo": {"ref": ""},
                    "blocusAreaChanceByChunk": 1.0},
                   {"type": "WorldChunkInfo", "possibleChunkArray": [{"chunk": "t/blocky", "proba": 1}]}],
    "children": [{"name": "City", "components": [{"type": "ChunkManager", "m_chunkSize": 20,
                                                   "m_buildNavigation": false}]},
                 {"name": "Car", "tag": "Player"}]})"));
  host.templates().Validate();
  // The list is replaced by this single level, so it is the one the game manager loads.
  ApplicationManager::assets().gameLevels = {{"t/blocklevel"}};
  ApplicationManager::assets().blocus = {"t/block"};
  GameSettings& game = ApplicationManager::config().game;
  const int savedThreat = game.defaultThreatLevel;
  // Threats below, inside and above the range: 2 gives 0 blocks, 4 gives 2, and 7 would give 5 but
  // stops at the three points.
  for (auto [threat, perChunk] : {std::pair{2, 0}, std::pair{4, 2}, std::pair{7, 3}}) {
    // Set before the game manager is made, because the level it loads takes its starting threat
    // from here.
    game.defaultThreatLevel = threat;
    SceneObject* o = host.world().CreateObject("Game");
    GameManager* gm = o->AddComponent<GameManager>();
    Step(4);
    ASSERT_TRUE(gm->level()) << threat;
    EXPECT_EQ(gm->level()->threatLevel, threat);
    ChunkManager* chunks = gm->level()->chunkManager.get();
    ASSERT_EQ(chunks->chunks().size(), 9u);
    for (auto& c : chunks->chunks()) {
      int blocks = 0;
      // Blocks are looked for among the chunk's direct children, so they must be parented to the
      // chunk itself and not to the points they stand on.
      for (Transform* child : c->transform().children()) blocks += child->sceneObject().name() == "Road Block";
      EXPECT_EQ(blocks, perChunk) << "threat " << threat;
    }
    // The level is removed before its manager is destroyed, and the steps that follow clear both
    // away before the next threat is tried.
    gm->RemoveCurrentLevel();
    Destroy(o);
    Step(2);
  }
  game.defaultThreatLevel = savedThreat;
}

// A level loaded by the game manager at threat 7 with a road-block chance of 1, chunks
// with three road-block points, two pickup spots that always get money, a spawn point and
// a traffic pool of one car.
class ChunkReuseTest : public ChunkManagerTest {
 protected:
  // MakeLevel isn't used here: the level comes from the game manager, so the config and the asset
  // lists must be complete before that component is added. The base members `manager` and `car`
  // are then pointed at the loaded level, which keeps the inherited helpers usable.
  void SetUp() override {
    ChunkManagerTest::SetUp();
    host.templates().Add("t/block", json::parse(R"({"name": "Road Block"})"));
    host.templates().Add("t/cash", json::parse(R"({"name": "Cash"})"));
    host.templates().Add("t/car", json::parse(R"({"name": "Traffic Car", "components": [{"type": "AgentFollower"}]})"));
    // Chances of 1 for cash and 0 for keys take the luck out of the pickups: both spots get cash
    // on each placement, so the tests can compare exact counts.
    host.templates().Add("t/full", json::parse(R"({
      "name": "Chunk",
      "components": [{"type": "Chunk", "m_wpm": {"ref": "Roads"},
                      "policeBlockusAreaPointArray": [{"ref": "B0"}, {"ref": "B1"}, {"ref": "B2"}]},
                     {"type": "ChunkPickups", "m_spots": [{"ref": "S0"}, {"ref": "S1"}], "m_cashTemplate": "t/cash",
                      "m_cashChance": 1.0, "m_keyChance": 0.0}],
      "children": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "m_size": [20, 1, 20]}]},
        {"name": "Roads", "components": [{"type": "WaypointManager", "m_searchRadius": 25,
                                           "waypointList": [{"ref": "Gate"}], "m_spawnPointList": [{"ref": "Spawn"}]}]},
        {"name": "Gate", "position": [0, 0, 9], "components": [{"type": "Waypoint", "connectionIndex": 1,
                                                               "frontConnection": 3, "backConnection": 1}]},
        {"name": "Spawn", "position": [2, 0, 0], "components": [{"type": "SpawnPoint",
                                                                "m_startingWaypoint": {"ref": "Gate"}}]},
        {"name": "B0", "position": [1, 0, 0]}, {"name": "B1", "position": [2, 0, 0]}, {"name": "B2", "position": [3, 0, 0]},
        {"name": "S0", "position": [-3, 0, 3]}, {"name": "S1", "position": [-3, 0, -3]}
      ]})"));
    // A pool of one car keeps it clear which chunk is holding a car on its spawn point.
    host.templates().Add("t/reuselevel", json::parse(R"({
      "name": "Level",
      "components": [{"type": "Level", "chunkManager": {"ref": "City"}, "worldChunkInfo": {"ref": ""},
                      "blocusAreaChanceByChunk": 1.0},
                     {"type": "WorldChunkInfo", "possibleChunkArray": [{"chunk": "t/full", "proba": 1}]}],
      "children": [{"name": "City", "components": [{"type": "ChunkManager", "m_chunkSize": 20,
                                                     "m_buildNavigation": false}]},
                   {"name": "Car", "tag": "Player"},
                   {"name": "Traffic", "components": [{"type": "CarManager", "m_originalCar": "t/car",
                                                        "m_availableCarFromPool": 1, "m_maxCarDistance": 100}]}]})"));
    host.templates().Validate();
    ApplicationManager::assets().gameLevels = {{"t/reuselevel"}};
    ApplicationManager::assets().blocus = {"t/block"};
    GameSettings& game = ApplicationManager::config().game;
    savedThreat = game.defaultThreatLevel;
    // At threat 7 the block count is cut to the three points, so a freshly laid chunk has exactly
    // three blocks.
    game.defaultThreatLevel = 7;
    gm = host.world().CreateObject("Game")->AddComponent<GameManager>();
    Step(4);
    ASSERT_TRUE(gm->level());
    manager = gm->level()->chunkManager.get();
    car = gm->level()->transform().Find("Car");
  }
  // The threat lives in the shared config, so the value found in SetUp is put back for the tests
  // that follow.
  void TearDown() override {
    ApplicationManager::config().game.defaultThreatLevel = savedThreat;
    ChunkManagerTest::TearDown();
  }
  // Walks the whole tree below the chunk, the chunk included, with a stack instead of recursion.
  // Objects already marked for destruction are not counted, since they can still hang in the tree
  // for a while; their children are still visited.
  static int Named(const Chunk& c, const std::string& name) {
    int n = 0;
    std::vector<Transform*> open{&c.transform()};
    while (!open.empty()) {
      Transform* t = open.back();
      open.pop_back();
      if (!t->sceneObject().isDestroying()) n += t->sceneObject().name() == name;
      for (Transform* child : t->children()) open.push_back(child);
    }
    return n;
  }
  // Moves along x at z = 0, so callers change columns and never rows, then gives the manager three
  // steps to hide, park and lay chunks.
  void CrossTo(float x) {
    car->SetPosition({x, 0, 0});
    Step(3);
  }

  GameManager* gm = nullptr;
  int savedThreat = 0;
};

// Follows one chunk, the one whose spawn point holds the pool's car, through being left, parked
// and laid again. Each kind of leftover is checked after the reuse: road blocks, pickups, foreign
// objects, the spawn point and the waypoint links.
TEST_F(ChunkReuseTest, AReusedChunkLaysRoadBlocksAndPickupsAsANewOneAndKeepsNothingOfItsLastCell) {
  ASSERT_EQ(manager->chunks().size(), 9u);
  for (auto& c : manager->chunks()) {
    EXPECT_EQ(Named(*c, "Road Block"), 3);
    EXPECT_EQ(Named(*c, "Cash"), 2);
  }
  AgentFollower* follower = gm->level()->GetComponentInChildren<AgentFollower>();
  ASSERT_TRUE(follower && follower->spawnPoint()) << "the pool's car stands on a chunk's spawn point";
  Chunk* held = follower->spawnPoint()->GetComponentInParent<Chunk>();
  ASSERT_TRUE(held);
  // What the chunks' last placement leaves on them: a car on the spawn point, a pickup taken,
  // an effect left behind.
  for (auto& c : manager->chunks()) {
    // The first child of S0 is the cash laid there. Taking it, and adding a stray object under S1,
    // makes a chunk that is merely shown again differ from one that is laid afresh.
    Destroy(&c->transform().Find("S0")->GetChild(0)->sceneObject());
    host.world().CreateObject("Burst", c->transform().Find("S1"));
  }
  Step();
  // Out of the square, the car's chunk (and its column) is hidden and put aside, and the car
  // lets go of its spawn point and waypoint as it would of a destroyed chunk's.
  const int column = held->chunkIndex.x;
  // Two columns on, the square begins at column + 1, so the held chunk's column is just outside
  // it: for column 0 the car goes to x = 40 and the square covers columns 1 to 3.
  CrossTo(20.0f * float(column + 2));
  EXPECT_FALSE(held->sceneObject().activeSelf());
  EXPECT_NE(std::find(manager->parked().begin(), manager->parked().end(), held), manager->parked().end());
  EXPECT_EQ(follower->spawnPoint(), nullptr);
  EXPECT_EQ(follower->currentWaypoint(), nullptr);
  // The next cells to enter take the parked chunks, first parked first: nothing is built
  // any more.
  std::set<Chunk*> parked;
  // Remembers the chunks parked at this moment. Each one found in the grid after the next
  // crossings is struck off below, so an empty set means they were all taken up again.
  for (auto& c : manager->parked()) parked.insert(c.get());
  ASSERT_GE(parked.size(), 3u);
  // Each one-column move opens three cells, so these two moves give six places for parked chunks
  // to fill.
  CrossTo(20.0f * float(column + 3));
  CrossTo(20.0f * float(column + 4));
  for (auto& c : manager->chunks()) parked.erase(c.get());
  EXPECT_TRUE(parked.empty()) << "every parked chunk was reused";
  // Taken once the pool has enough chunks to serve a crossing. The total must stay equal, so the
  // blocks and pickups laid again may only replace the old ones.
  const size_t objects = host.world().objectCount();
  CrossTo(20.0f * float(column + 5));
  EXPECT_EQ(host.world().objectCount(), objects) << "a crossing creates nothing once the pool is full";
  ASSERT_TRUE(held->sceneObject().activeSelf()) << "reused";
  // The chunk must stand at the centre of its new cell, not where it was parked or last used.
  EXPECT_EQ(held->transform().position(), Vector3(20.0f * held->chunkIndex.x, 0, 20.0f * held->chunkIndex.y));
  for (auto& c : manager->chunks()) {
    EXPECT_EQ(Named(*c, "Road Block"), 3) << "laid again, the old ones gone";
    EXPECT_EQ(Named(*c, "Cash"), 2) << "every spot laid again";
    EXPECT_EQ(Named(*c, "Burst"), 0);
  }
  // Its road network starts afresh: world-aligned at its new turn, its spawn point free, its
  // waypoint linked to the chunks now around it only.
  WaypointManager* roads = held->waypointManager();
  EXPECT_LT(Quaternion::Angle(roads->transform().rotation(), Quaternion::identity()), 0.01f) << held->yaw;
  // The template gives its spawn point no type, and it is listed under BasicCar. It must be free
  // again even though a car stood on it before the chunk was parked.
  SpawnPoint* spawn = (*roads->GetSpawnPoints(E_SpawnPointType::BasicCar))[0];
  EXPECT_TRUE(spawn->IsAvailable());
  EXPECT_FALSE(spawn->HasCarSpawned());
  Waypoint* gate = roads->waypointList[0].get();
  // The gate links forwards and backwards only, so its neighbours share the chunk's column. A link
  // kept from the earlier cell would lead to another column or to a hidden chunk.
  for (Waypoint* w : gate->connectedWaypoint) {
    EXPECT_TRUE(w->sceneObject().activeInHierarchy());
    EXPECT_EQ(w->GetComponentInParent<Chunk>()->chunkIndex.x, held->chunkIndex.x) << "front or back neighbour";
  }
}

TEST_F(ChunkReuseTest, AChunkThatLostAPartOfItselfIsDestroyedNotReused) {
  Chunk* broken = nullptr;
  // This cell is in the column that leaves when the car crosses to x = 20, so the broken chunk
  // goes through the same path as its two whole neighbours.
  for (auto& c : manager->chunks())
    if (c->chunkIndex == ChunkCell{-1, 0}) broken = c.get();
  ASSERT_TRUE(broken);
  // The reference turns empty once the chunk is destroyed, which a raw pointer could not show.
  Ref<Chunk> ref = broken;
  Destroy(&broken->transform().Find("Ground")->sceneObject());
  // The loss is completed before the crossing, so the chunk is already incomplete when the manager
  // decides whether to park it.
  Step();
  CrossTo(20);
  EXPECT_FALSE(ref) << "destroyed";
  EXPECT_EQ(manager->parked().size(), 2u) << "the other two of its column wait for reuse";
}

TEST_F(ChunkManagerTest, TheThemeSetsTheSkyAndFogAndTellsItsListeners) {
  SceneObject* o = host.world().CreateObject("Theme");
  ThemeManager* t = o->AddComponent<ThemeManager>();
  // A profile picks its sky by name. The first colour of the entry ends up as the skybox colour,
  // while the fog colour checked below comes from the profile and not from the sky.
  t->m_skies = {{"day", Color{0.1f, 0.2f, 0.9f, 1}, Color{0.8f, 0.8f, 0.9f, 1}, "builtin:clouds"},
                {"dusk", Color{0.2f, 0.1f, 0.2f, 1}, Color{0.5f, 0.4f, 0.3f, 1}, "builtin:clouds"}};
  const ThemeProfile* heard = nullptr;
  // Only the address is kept, so the comparison below shows that listeners get the caller's own
  // profile and not a copy. It is compared before the next ApplyTheme, which passes a temporary.
  auto sub = Listen(ThemeManager::onSetupTheme, [&](const ThemeProfile& p) { heard = &p; });
  ThemeProfile zombie{"dusk", true, Color{0.35f, 0.42f, 0.3f, 1}};
  t->ApplyTheme(zombie);
  RenderSettings& rs = RenderSettings::Current();
  ASSERT_TRUE(rs.skybox);
  EXPECT_EQ(rs.skybox->GetColor("_Color"), (Color{0.2f, 0.1f, 0.2f, 1}));
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogColor, zombie.fogColor);
  EXPECT_EQ(heard, &zombie);
  // A theme without fog must turn off the fog left by the one before, as well as change the sky.
  t->ApplyTheme(ThemeProfile{"day", false, {}});
  EXPECT_FALSE(rs.fog);
  EXPECT_EQ(rs.skybox->GetColor("_Color"), (Color{0.1f, 0.2f, 0.9f, 1}));
  // The render settings are global, so they are reset to keep this sky and fog out of later tests.
  RenderSettings::Reset();
}

}  // namespace
}  // namespace Nubra::CityTest
