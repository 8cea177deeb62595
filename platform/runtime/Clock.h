#pragma once
// Frame timing of a world. The loop that drives the world decides where the frame time
// comes from: a fixed step (headless, deterministic) or the wall clock (window).
#include <cstdint>

namespace Platform {

struct Clock {
  float timeScale = 1.0f;
  float fixedDeltaTime = 1.0f / 60.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a frame never simulates more than this
  int targetFrameRate = 60;

  // Updated by the world every frame.
  float deltaTime = 0.0f;  // scaled frame time (fixed step inside physics steps)
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;  // scaled game time since start
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  int64_t frameCount = 0;
  bool inPhysicsStep = false;
  double physicsAccumulator = 0.0;
};

}  // namespace Platform
