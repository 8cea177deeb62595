// Designer types, scenario steps, snapshot and start-up checks of the game flow, the
// chunked city and its road network.
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/chunks/ThemeManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/flow/LevelGaugeProgression.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/roads/AgentFollower.h"
#include "gameplay/roads/CarManager.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

// Binds the names that templates use to the members they fill. A plain Field is decoded by its
// member's type, and a Setter is used where the JSON needs its own checks or shape. The strings
// are part of the data format, so renaming one breaks the templates that use it. CheckLevels also
// searches raw template trees for "GameManager" and "Level" by these spellings, and must change
// with them.
void RegisterLevelTypes(TypeRegistry& types) {
  types.Register<GameManager>("GameManager")
      .Field("CurrentCam", &GameManager::CurrentCam)
      .Field("m_cameraBrain", &GameManager::m_cameraBrain)
      .Field("m_loadAtStart", &GameManager::m_loadAtStart);
  types.Register<LevelGaugeProgression>("LevelGaugeProgression")
      .Field("m_levelTextArray", &LevelGaugeProgression::m_levelTextArray)
      .Field("m_gaugeImg", &LevelGaugeProgression::m_gaugeImg);
  // CheckLevels refuses to start when a listed level leaves "chunkManager" or "player" out or
  // null. The other fields here have no such check.
  types.Register<Level>("Level")
      .Field("m_startVirtualCamera", &Level::m_startVirtualCamera)
      .Field("m_levelVirtualCamera", &Level::m_levelVirtualCamera)
      .Field("m_levelWonVirtualCamera", &Level::m_levelWonVirtualCamera)
      .Field("m_levelFailedVirtualCamera", &Level::m_levelFailedVirtualCamera)
      .Field("m_FPSVirtualCamera", &Level::m_FPSVirtualCamera)
      .Field("player", &Level::player)
      .Field("chunkManager", &Level::chunkManager)
      .Field("worldChunkInfo", &Level::worldChunkInfo)
      .Field("killsNeeded", &Level::killsNeeded)
      .Field("rescueAreaChanceByChunk", &Level::rescueAreaChanceByChunk)
      .Field("blocusAreaChanceByChunk", &Level::blocusAreaChanceByChunk);
  // The list is replaced as a whole, so decoding the field again does not append to the earlier
  // entries. Both keys are required in each entry, and the order of the JSON is kept: [{"chunk":
  // "a", "proba": 3}, {"chunk": "b", "proba": 1}] ends as the pairs a/3 and b/1.
  types.Register<WorldChunkInfo>("WorldChunkInfo")
      .Setter("possibleChunkArray", [](WorldChunkInfo& w, const json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected [{\"chunk\": template id, \"proba\": weight}, ...]");
        w.possibleChunkArray.clear();
        for (const json& e : j) {
          if (!e.is_object() || !e.contains("chunk") || !e.contains("proba"))
            throw FieldError("expected {\"chunk\": template id, \"proba\": weight}, got " + e.dump());
          // The reference is decoded through the usual codec, but just its id is stored in the
          // pair.
          TemplateRef ref;
          FieldCodec<TemplateRef>::Decode(e["chunk"], ref, r);
          int proba = 0;
          FieldCodec<int>::Decode(e["proba"], proba, r);
          w.possibleChunkArray.push_back({ref.id, proba});
        }
      });
  types.Register<ChunkManager>("ChunkManager")
      .Field("m_chuckCountInRadius", &ChunkManager::m_chuckCountInRadius)
      .Field("m_chunkSize", &ChunkManager::m_chunkSize)
      .Field("m_buildNavigation", &ChunkManager::m_buildNavigation);
  types.Register<Chunk>("Chunk")
      .Field("fixedChunk", &Chunk::fixedChunk)
      .Field("m_wpm", &Chunk::m_wpm)
      .Field("possibleRescueAreaPointArray", &Chunk::possibleRescueAreaPointArray)
      .Field("policeBlockusAreaPointArray", &Chunk::policeBlockusAreaPointArray);
  types.Register<ThemeManager>("ThemeManager")
      .Field("m_fogStart", &ThemeManager::m_fogStart)
      .Field("m_fogEnd", &ThemeManager::m_fogEnd)
      .Setter("m_skies", [](ThemeManager& t, const json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError("expected [{\"name\", \"top\", \"horizon\", \"texture\"}, ...]");
        t.m_skies.clear();
        for (const json& e : j) {
          if (!e.is_object() || !e.contains("name")) throw FieldError("a sky needs a \"name\", got " + e.dump());
          // Only the name is required. A colour or texture that is left out keeps the value
          // SkyDefinition starts with, because its decoder is not called.
          SkyDefinition s;
          FieldCodec<std::string>::Decode(e["name"], s.name, r);
          if (e.contains("top")) FieldCodec<Color>::Decode(e["top"], s.top, r);
          if (e.contains("horizon")) FieldCodec<Color>::Decode(e["horizon"], s.horizon, r);
          if (e.contains("texture")) FieldCodec<std::string>::Decode(e["texture"], s.texture, r);
          t.m_skies.push_back(s);
        }
      });
  types.Register<Waypoint>("Waypoint")
      .Field("connectionIndex", &Waypoint::connectionIndex)
      .Field("frontConnection", &Waypoint::frontConnection)
      .Field("backConnection", &Waypoint::backConnection)
      .Field("rightConnection", &Waypoint::rightConnection)
      .Field("leftConnection", &Waypoint::leftConnection)
      .Field("m_neighbourWaypoint", &Waypoint::m_neighbourWaypoint);
  types.Register<WaypointManager>("WaypointManager")
      .Field("waypointList", &WaypointManager::waypointList)
      .Field("m_spawnPointList", &WaypointManager::m_spawnPointList)
      .Field("m_searchRadius", &WaypointManager::m_searchRadius);
  types.Register<SpawnPoint>("SpawnPoint")
      .Field("m_startingWaypoint", &SpawnPoint::m_startingWaypoint)
      .Setter("spawnPointType", [](SpawnPoint& s, const json& j, RefResolver&) {
        // Either the name or its number is accepted. Comparing JSON values of different kinds
        // gives false and does not throw, so a string can be tested against 0, and other values
        // fall through to the error.
        if (j == "BasicCar" || j == 0)
          s.spawnPointType = E_SpawnPointType::BasicCar;
        else if (j == "PoliceCar" || j == 1)
          s.spawnPointType = E_SpawnPointType::PoliceCar;
        else
          throw FieldError("expected \"BasicCar\" or \"PoliceCar\", got " + j.dump());
      });
  types.Register<CarManager>("CarManager")
      .Field("m_maxCarDistance", &CarManager::m_maxCarDistance)
      .Field("m_originalCar", &CarManager::m_originalCar)
      .Field("m_availableCarFromPool", &CarManager::m_availableCarFromPool)
      .Setter("m_spawnerType", [](CarManager& c, const json& j, RefResolver&) {
        // Takes the same two spellings as spawnPointType above, so a new kind of car has to be
        // added in both setters. CopsCarManager and NpcCarManager assign m_spawnerType themselves
        // in OnCreate.
        if (j == "BasicCar" || j == 0)
          c.m_spawnerType = E_SpawnPointType::BasicCar;
        else if (j == "PoliceCar" || j == 1)
          c.m_spawnerType = E_SpawnPointType::PoliceCar;
        else
          throw FieldError("expected \"BasicCar\" or \"PoliceCar\", got " + j.dump());
      });
  types.Register<AgentFollower>("AgentFollower")
      .Field("m_agentToInstantiate", &AgentFollower::m_agentToInstantiate)
      .Field("m_voidPos", &AgentFollower::m_voidPos)
      .Field("m_models", &AgentFollower::m_models)
      .Field("m_leadDistance", &AgentFollower::m_leadDistance)
      .Field("m_arrivalDistance", &AgentFollower::m_arrivalDistance);
}

namespace {

// Turns a missing manager into an exception with a readable message, so the steps can use the
// result without testing it. LevelSnapshot asks Instance() directly instead, because it has to
// return something even without a game.
GameManager& Manager() {
  GameManager* gm = GameManager::Instance();
  if (!gm) throw std::invalid_argument("no game manager in the scene");
  return *gm;
}

// Fails with one message when there is no manager and another when there is a manager without a
// level, so a failed step tells which of the two is absent.
Level& CurrentLevel() {
  Level* l = Manager().level();
  if (!l) throw std::invalid_argument("no level is loaded");
  return *l;
}

// The key is tested before it is read, because indexing a const JSON object with a missing key is
// undefined. Floats are refused even when they are whole: 2 passes, while 2.0, -1 and "2" throw.
int NonNegative(const json& s, const char* name) {
  if (!s.contains(name) || !s[name].is_number_integer() || s[name].get<int>() < 0)
    throw std::invalid_argument(std::string("'") + name + "' must be a whole number, 0 or more");
  return s[name].get<int>();
}

// Builds the snapshot in stages and stops at the first thing that is absent. Without a manager it
// is an empty object; without a level it holds the state, index, loading flag and progression;
// with a level it goes on to counters, chunks and cars. A reader must therefore test for a key
// before using it.
json LevelSnapshot() {
  json j = json::object();
  GameManager* gm = GameManager::Instance();
  if (!gm) return j;
  // The state is written as its number, so reordering GameState changes what readers of the
  // snapshot get.
  j["state"] = int(gm->gameState());
  j["index"] = gm->currentLevelIndex();
  j["inLoading"] = gm->inLoading();
  const GameDatas& d = ApplicationManager::datas();
  j["progression"] = {{"levelProgression", d.levelProgression()},
                      {"postGameLevelDoneCount", d.postGameLevelDoneCount()},
                      {"totalLevelDoneCount", d.totalLevelDoneCount()},
                      {"totalGameDoneCount", d.totalGameDoneCount()},
                      {"currentLevelAttemps", d.currentLevelAttemps()}};
  Level* l = gm->level();
  if (!l) return j;
  j["name"] = Level::displayedName();
  j["counters"] = {{"peopleKilled", l->peopleKilled},
                   {"killsNeeded", l->killsNeeded},
                   {"softCurrencyCollected", l->softCurrencyCollected},
                   {"softCurrencyCollectedKill", l->softCurrencyCollectedKill},
                   {"softCurrencyCollectedCar", l->softCurrencyCollectedCar},
                   {"softCurrencyCollectedGrab", l->softCurrencyCollectedGrab},
                   {"keyCollected", l->keyCollected},
                   {"carDestroyed", l->carDestroyed},
                   {"grabs", l->grabs}};
  j["threatLevel"] = l->threatLevel;
  j["debugCamIndex"] = l->debugCamIndex;
  j["fpsCam"] = l->fpsCam();
  // Without a chunk manager the keys "cell", "navigationBakes" and "chunks" are left out
  // altogether, while "pooledCars" is still written below.
  if (ChunkManager* c = l->chunkManager.get()) {
    json chunks = json::array();
    // Handles whose chunk is gone are skipped. A chunk with an empty templateId is listed under
    // its object's name instead.
    for (auto& ref : c->chunks())
      if (Chunk* ch = ref.get())
        chunks.push_back({{"cell", {ch->chunkIndex.x, ch->chunkIndex.y}},
                          {"template", ch->templateId.empty() ? ch->sceneObject().name() : ch->templateId},
                          {"yaw", ch->yaw},
                          {"active", ch->sceneObject().activeSelf()}});
    j["cell"] = {c->curentChunkIndex.x, c->curentChunkIndex.y};
    j["navigationBakes"] = c->navigationBakes();
    j["chunks"] = chunks;
  }
  std::vector<CarManager*> pools;
  l->sceneObject().GetComponentsInChildren(pools);
  json cars = json::object();
  for (CarManager* p : pools) {
    json at = json::array();
    for (auto& car : p->carPool())
      if (SceneObject* o = car.get()) {
        // Height is dropped and the rest is rounded to whole units, so a car at (12.6, 0.5, -3.2)
        // is listed as [13, -3].
        Vector3 c = o->transform().position();
        at.push_back({std::round(c.x), std::round(c.z)});
      }
    // "cars" is the size of the pool with empty handles included, while "at" lists the cars that
    // still exist, so the two can differ in length.
    cars[p->sceneObject().name()] = {{"cars", p->carPool().size()}, {"parked", p->parkedCount()}, {"at", at}};
  }
  j["pooledCars"] = cars;
  return j;
}

// A level template that cannot be played stops the start: the catalogue needs levels, and
// each needs its Level component with its chunk manager and player.
// Whether a tree, or a template it builds, holds a component of the type.
bool Holds(Host& host, const json& tree, const std::string& type, int depth = 0) {
  // depth counts steps from one template into another, not levels of JSON. The limit ends the
  // search when templates build each other in a circle: the starting tree at depth 0 and nested
  // ones down to depth 8 are searched, and anything deeper counts as not found.
  if (depth > 8) return false;
  if (tree.is_object()) {
    // Any object with a matching "type" counts, wherever it stands in the tree, not just an entry
    // of a "components" list.
    if (tree.value("type", "") == type) return true;
    // Only a string under the exact key "template" is followed, and an id with no tree is passed
    // over. When the nested tree has no match the search goes on with this object's other members,
    // since they may hold the component themselves.
    if (auto t = tree.find("template"); t != tree.end() && t->is_string())
      if (const json* nested = host.templates().Tree(t->get<std::string>()))
        if (Holds(host, *nested, type, depth + 1)) return true;
    // The same depth is passed on because this is still the same template. Plain values are
    // skipped, as they can hold no component.
    for (auto& [k, v] : tree.items())
      if (v.is_structured() && Holds(host, v, type, depth)) return true;
  } else if (tree.is_array()) {
    for (const json& v : tree)
      if (Holds(host, v, type, depth)) return true;
  }
  return false;
}

// Looks for a game manager in the scenes, then reads the level ids from the catalogue, then checks
// the root of each level's template. It throws at the first problem, with the file and field in
// the message. Without a game manager it returns early, so such a setup needs no levels.
void CheckLevels(Host& host) {
  const std::string catalogue = (std::filesystem::path("app") / "catalogue.json").string();
  bool hasGame = false;
  // Scene objects are stored under numbered ids, tried as "scene:MainScene/0", "scene:MainScene/1"
  // and so on until one is missing. The numbers must have no gap, or the objects after it are not
  // searched. A manager in either scene is enough.
  for (const char* scene : {"MainScene", "Main"})
    for (int i = 0; host.templates().Has("scene:" + std::string(scene) + "/" + std::to_string(i)); ++i)
      if (const json* tree = host.templates().Tree("scene:" + std::string(scene) + "/" + std::to_string(i)))
        hasGame = hasGame || Holds(host, *tree, "GameManager");
  if (!hasGame) return;
  // The catalogue itself was read and checked by the application module; its levels here.
  std::vector<std::string> levels;
  // Parsing is told not to throw, and a malformed text gives a value that is not an object. An
  // unreadable file, broken JSON and a missing or empty list thus all end in the same error about
  // 'gameLevels' below.
  if (auto text = ReadWholeFile(Paths::dataPath() / catalogue)) {
    json doc = json::parse(*text, nullptr, false);
    // The tests run from the outside in, so the field is not indexed before it is known to exist.
    // Entries that are not strings are left out of the list.
    if (doc.is_object() && doc.contains("gameLevels") && doc["gameLevels"].is_array())
      for (const json& l : doc["gameLevels"])
        if (l.is_string()) levels.push_back(l.get<std::string>());
  }
  if (levels.empty())
    throw std::runtime_error("data file '" + catalogue + "': field 'gameLevels' lists no level; the game needs one");
  for (const std::string& id : levels) {
    // An id without a template leaves level null as well, so it is reported with the same message
    // as a root that has no Level.
    const json* tree = host.templates().Tree(id);
    const json* level = nullptr;
    // Unlike Holds, this looks only at the root's own components: a Level on a child or inside a
    // nested template does not count. With several on the root, the last is the one checked.
    if (tree && tree->contains("components"))
      for (const json& c : (*tree)["components"])
        if (c.value("type", "") == "Level") level = &c;
    std::string where = "level template '" + id + "' (from '" + catalogue + "' field 'gameLevels')";
    if (!level) throw std::runtime_error(where + ": its root has no Level component");
    // Tests that the field is written and not null, not whether what it refers to can be found.
    for (const char* field : {"chunkManager", "player"})
      if (!level->contains(field) || (*level)[field].is_null())
        throw std::runtime_error(where + ": Level field '" + field + "' is not set");
  }
}

}  // namespace

void RegisterLevelSteps(Host& host) {
  auto& a = host.scenario();
  a.Register("load_level", "load the target level, or {\"index\": N}", [](const json& s) {
    GameManager& gm = Manager();
    if (gm.inLoading()) throw std::invalid_argument("a level is already loading");
    if (s.contains("index")) {
      int n = int(GameManager::levels().size());
      if (!s["index"].is_number_integer() || s["index"].get<int>() < 0 || s["index"].get<int>() >= n)
        throw std::invalid_argument("'index' must be a level index from 0 to " + std::to_string(n - 1));
      gm.LoadLevelWithIndex(s["index"].get<int>());
    } else {
      gm.SetTargetLevelAndLoadLevel();
    }
  });
  a.Register("start_game", "start play (the start button)", [](const json&) {
    GameManager& gm = Manager();
    if (gm.inLoading() || !gm.level()) throw std::invalid_argument("no level is ready to start");
    gm.StartGame();
  });
  a.Register("level_failed", "end play as failed", [](const json&) { Manager().LevelFailed(); });
  a.Register("level_won", "end play as won", [](const json&) { Manager().LevelWon(); });
  a.Register("revive", "continue after the end (only in EndGame)", [](const json&) {
    GameManager& gm = Manager();
    if (gm.gameState() != GameState::EndGame) throw std::invalid_argument("revive needs the EndGame state");
    gm.Revive();
  });
  a.Register("level_done", "count the ended level (the end popup's count)",
             [](const json&) { Manager().IncreaseLevelDoneCount(); });
  a.Register("next_cam", "cycle the level's debug cameras", [](const json&) { CurrentLevel().NextCam(); });
  a.Register("kill", "count {\"count\": N} pedestrian kills (1 by default)", [](const json& s) {
    CurrentLevel();
    int n = s.contains("count") ? NonNegative(s, "count") : 1;
    for (int i = 0; i < n; ++i) Level::onPeopleDie.Invoke();
  });
  a.Register("teleport", "move the player's car to {\"x\", \"z\"}, facing {\"yaw\"} degrees if given",
             [](const json& s) {
               if (!s.contains("x") || !s["x"].is_number() || !s.contains("z") || !s["z"].is_number())
                 throw std::invalid_argument("needs numbers 'x' and 'z'");
               if (s.contains("yaw") && !s["yaw"].is_number()) throw std::invalid_argument("'yaw' must be a number");
               SphereCarController* car = CurrentLevel().player.get();
               if (!car) throw std::invalid_argument("the level has no player car");
               Vector3 p{s["x"].get<float>(), car->position().y + 0.5f, s["z"].get<float>()};
               car->transform().SetPosition(p);
               if (s.contains("yaw")) car->transform().SetRotation(Quaternion::Euler(0, s["yaw"].get<float>(), 0));
               if (RigidBody* rb = car->carRB()) {
                 rb->SetPosition(p);
                 rb->SetVelocity({});
                 if (s.contains("yaw")) {
                   rb->SetRotation(car->transform().rotation());
                   rb->SetAngularVelocity({});
                 }
               }
             });
  a.Register("set_progression", "cheat {levelProgression, postGameLevelDoneCount, totalLevelDoneCount}",
             [](const json& s) {
               int p = NonNegative(s, "levelProgression");
               int post = NonNegative(s, "postGameLevelDoneCount");
               int total = NonNegative(s, "totalLevelDoneCount");
               GameDatas& d = ApplicationManager::datas();
               d.SetLevelProgression(p);
               d.SetPostGameLevelDoneCount(post);
               d.SetTotalLevelDoneCount(total);
               ApplicationManager::SaveGameDatas();
             });
  host.AddSnapshot("level", LevelSnapshot);
  host.onBoot.Subscribe([&host] { CheckLevels(host); });
}

}  // namespace Nubra
