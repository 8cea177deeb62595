/*
 * Gives a test its own host and world, with the modules registered, the random seed fixed and the
 * tile cache in a scratch folder. A test adds templates with AddChunk, then advances the world
 * with Step. Layers, random state and assets are reached through static calls, so SetUp and
 * TearDown put them in a known state around each test.
 */
#pragma once
// A headless world with every module's types and small code-made chunk templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/core/ApplicationManager.h"
#include "gameplay/chunks/ChunkTileCache.h"
#include "platform/host/Host.h"
#include "platform/io/Paths.h"
#include "platform/navigation/NavMesh.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "tests/support/HostRun.h"
#include "tools/modules/AllModules.h"

namespace Nubra::CityTest {

using nlohmann::json;

class CityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Layers::Reset();
    Platform::Layers::Define(1, "Ground");
    Platform::Layers::Define(2, "Player");
    Platform::Layers::Define(14, "Car");
    RegisterAllModules(host);
    host.world().MakeCurrent();
    Platform::Random::InitState(5);
    Platform::Paths::SetCachePath(scratch.path());
    ChunkTileCache::ForgetMemory();
  }
  // The assets sit outside the fixture, so they would carry over into the next test unless emptied
  // here.
  void TearDown() override { ApplicationManager::assets() = {}; }

  // A chunk template: a flat ground, a waypoint manager and one waypoint of class `cls`.
  void AddChunk(const std::string& id, bool fixed = false) {
    // The refs name sibling objects, so renaming "Roads" or "Gate" means changing both places. A
    // box one unit high centred at y = -0.5 has its top at y = 0.
    host.templates().Add(id, json::parse(R"({
      "name": "Chunk",
      "components": [{"type": "Chunk", "fixedChunk": )" +
                                         std::string(fixed ? "true" : "false") + R"(,
                      "m_wpm": {"ref": "Roads"}}],
      "children": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "m_size": [20, 1, 20]}, {"type": "NavSurface", "m_area": "Traffic"}]},
        {"name": "Roads", "components": [{"type": "WaypointManager", "m_searchRadius": 25,
                                           "waypointList": [{"ref": "Gate"}]}]},
        {"name": "Gate", "position": [0, 0, 9], "components": [{"type": "Waypoint", "connectionIndex": 1,
                                                               "frontConnection": 3}]}
      ]})"));
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) host.world().Step(1.0f / 60.0f);
  }

  ::Testing::ScratchFolder scratch{"city-cache"};
  // Declared after `scratch`, so it is destroyed first and the cache folder object outlives the
  // world.
  Platform::Host host;
};

}  // namespace Nubra::CityTest
