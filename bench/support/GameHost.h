#pragma once
// The game's systems on a benchmark's own host, started as the level benchmarks start them:
// every module, the designer data of this tree, the current world at the frame step, a seeded
// random source and the game's root object. The caller instantiates its level.
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "platform/host/Host.h"
#include "platform/io/Paths.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "tools/modules/AllModules.h"

namespace Bench {

constexpr float kFrameStep = 1.0f / 60.0f;

inline void StartGame(Platform::Host& host, uint32_t seed) {
  Nubra::RegisterAllModules(host);
  const std::filesystem::path data = std::filesystem::path(NUBRA_SOURCE_DIR) / "data";
  Platform::Paths::SetDataPath(data);
  host.LoadLayersAndTemplates(data);
  Platform::World& world = host.world();
  world.MakeCurrent();
  world.clock().fixedDeltaTime = kFrameStep;
  Platform::Random::InitState(seed);
  host.templates().Instantiate("gameplay/game");
}

// Milliseconds since `start`.
inline double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace Bench
