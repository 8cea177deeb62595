#pragma once
// A real world stepped at a fixed frame time that binary floats hold exactly, so frame
// counts and tween times line up without rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"

namespace Platform::Testing {

class TweenFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // A journal callback: `Note("a:complete")` appends the text when called.
  std::function<void()> Note(std::string text) {
    return [this, text] { journal.push_back(text); };
  }

  World world;
  std::vector<std::string> journal;
  float value = 0.0f;
  TweenGetter<float> get = [this] { return value; };
  TweenSetter<float> set = [this](float v) { value = v; };
};

}  // namespace Platform::Testing
