/*
 * Registers a component that turns and bobs its object, with three fields open to data, and a
 * snapshot that reports the number of spinners, their total frame count and the yaw of the first
 * one found.
 */
#include "platform/demo/DemoModule.h"

#include <cmath>

#include "platform/host/Host.h"
#include "platform/runtime/Time.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

namespace {

// Turns its object about the up axis and bobs it up and down.
class DemoSpinner final : public Component {
 public:
  DemoSpinner() : Component(Steps::Frame) {}
  float m_degreesPerSecond = 90.0f;
  float m_bobHeight = 0.25f;
  float m_bobPeriod = 2.0f;

  // Taken once, because OnFrame() overwrites the height; bobbing around the current height would
  // let the object drift.
  void OnStart() override { m_baseHeight = transform().localPosition().y; }
  void OnFrame() override {
    transform().Rotate({0, m_degreesPerSecond * Time::deltaTime(), 0});
    Vector3 p = transform().localPosition();
    // With the defaults, time 0.5 is a quarter of the 2 s period, so the sine is 1 and the object
    // sits 0.25 above its base.
    p.y = m_baseHeight + m_bobHeight * std::sin(Time::time() * 2.0f * Math::Pi / m_bobPeriod);
    transform().SetLocalPosition(p);
    // Shared by all spinners: three of them over 10 frames add 30.
    ++s_frames;
  }
  static inline int64_t s_frames = 0;

 private:
  float m_baseHeight = 0.0f;
};

}  // namespace

void RegisterDemoModule(Host& host) {
  host.types()
      .Register<DemoSpinner>("DemoSpinner")
      .Field("m_degreesPerSecond", &DemoSpinner::m_degreesPerSecond)
      .Field("m_bobHeight", &DemoSpinner::m_bobHeight)
      .Field("m_bobPeriod", &DemoSpinner::m_bobPeriod);
  host.AddSnapshot("demo", [&host] {
    std::vector<DemoSpinner*> spinners;
    host.world().FindObjectsOfType(spinners);
    nlohmann::json s = {{"spinners", spinners.size()}, {"spinnerFrames", DemoSpinner::s_frames}};
    if (!spinners.empty()) s["firstYaw"] = spinners.front()->transform().eulerAngles().y;
    return s;
  });
}

}  // namespace Platform
