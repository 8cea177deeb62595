#pragma once
// Frame timing of the current world, read the way game code expects it. Inside a
// physics step the frame time is the fixed step.
#include "platform/runtime/World.h"

namespace Platform {

struct Time {
  static const Clock& clock() { return World::Current().clock(); }
  static float deltaTime() {
    const Clock& k = clock();
    return k.inPhysicsStep ? k.fixedDeltaTime * (k.timeScale > 0 ? 1.0f : 0.0f) : k.deltaTime;
  }
  static float unscaledDeltaTime() { return clock().unscaledDeltaTime; }
  static float fixedDeltaTime() { return clock().fixedDeltaTime; }
  static float time() { return static_cast<float>(clock().time); }
  static float unscaledTime() { return static_cast<float>(clock().unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(clock().realtimeSinceStartup); }
  static double timeAsDouble() { return clock().time; }
  static int64_t frameCount() { return clock().frameCount; }
  static float timeScale() { return clock().timeScale; }
  static void SetTimeScale(float scale) { World::Current().clock().timeScale = scale < 0 ? 0 : scale; }
  static int targetFrameRate() { return clock().targetFrameRate; }
  static void SetTargetFrameRate(int fps) { World::Current().clock().targetFrameRate = fps; }
  static void SetFixedDeltaTime(float step) { World::Current().clock().fixedDeltaTime = step; }
  static bool inPhysicsStep() { return clock().inPhysicsStep; }
};

}  // namespace Platform
