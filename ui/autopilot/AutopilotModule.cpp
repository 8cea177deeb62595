#include "ui/autopilot/AutopilotModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gameplay/autopilot/Autopilot.h"
#include "gameplay/autopilot/AutopilotTypes.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameManager.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "ui/autopilot/PanelPilot.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

namespace {

const char* ModeName(Autopilot::Mode m) {
  switch (m) {
    case Autopilot::Mode::Idle: return "idle";
    case Autopilot::Mode::Hunt: return "hunt";
    case Autopilot::Mode::Flee: return "flee";
    case Autopilot::Mode::Cruise: return "cruise";
    case Autopilot::Mode::Unstick: return "unstick";
  }
  return "idle";
}

// The autopilot of this process: whether it plays, the pilot on the current car, and how
// it answers the screens.
struct AutopilotRun {
  bool on = false;
  Ref<Autopilot> pilot;
  PanelPilot panels;
  Autopilot::Mode reported = Autopilot::Mode::Idle;
};
AutopilotRun& Run() { return ProcessServices::Get<AutopilotRun>(); }

void Switch(bool on) {
  AutopilotRun& run = Run();
  run.on = on;
  if (Autopilot* p = run.pilot.get()) p->SetEnabled(on);
  EventsFile::Write("autopilot", {{"on", on}});
}

void Follow(World& world, int64_t frame) {
  AutopilotRun& run = Run();
  if (!run.on) return;
  // Each level brings its own car: the pilot boards the new one.
  if (!run.pilot && frame % 10 == 0) {
    if (SceneObject* car = world.FindWithTag("Player"); car && car->GetComponent<SphereCarController>()) {
      Autopilot* p = car->GetComponent<Autopilot>();
      run.pilot = p ? p : car->AddComponent<Autopilot>();
      run.pilot->SetEnabled(true);
    }
  }
  if (Autopilot* p = run.pilot.get(); p && p->mode() != run.reported) {
    run.reported = p->mode();
    Vector3 t = p->target();
    EventsFile::Write("autopilot_mode", {{"mode", ModeName(run.reported)}, {"target", {t.x, t.z}}});
  }
  GameManager* gm = GameManager::Instance();
  if (gm && gm->gameState() == GameState::InGame) return;
  std::string pressed = run.panels.Update(world, world.clock().realtimeSinceStartup);
  if (!pressed.empty()) EventsFile::Write("autopilot_press", {{"button", pressed}});
}

}  // namespace

void RegisterAutopilotModule(Host& host) {
  RegisterAutopilotTypes(host.types());
  host.options().AddFlag("--autopilot", "the car drives itself and the screens are answered like a player would",
                         [] { Run().on = true; });
  host.scenario().Register("autopilot", "switch the autopilot {\"on\": true|false}", [](const json& step) {
    if (!step.contains("on") || !step["on"].is_boolean()) throw std::invalid_argument("needs a bool 'on'");
    Switch(step["on"].get<bool>());
  });
  host.onFrameStart.Subscribe([&host](int64_t frame) {
    // A person watching in the window takes the wheel back, or hands it over, with F2.
    if (Input::GetKeyDown("F2")) Switch(!Run().on);
    Follow(host.world(), frame);
  });
  host.AddSnapshot("autopilot", [] {
    AutopilotRun& run = Run();
    json s = {{"on", run.on}, {"presses", run.panels.presses()}};
    if (Autopilot* p = run.pilot.get())
      s.update({{"mode", ModeName(p->mode())}, {"targetsChosen", p->targetsChosen()}});
    return s;
  });
}

}  // namespace Nubra
