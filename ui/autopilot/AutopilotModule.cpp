#include "ui/autopilot/AutopilotModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/autopilot/Autopilot.h"
#include "gameplay/autopilot/AutopilotTypes.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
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
  // Levels played to the end, and how many the run wants (0: no limit).
  int levelsWanted = 0;
  int levelsDone = 0;
  GameState state = GameState::InMenu;
  double playSeconds = 0;  // of the current level, revives included
  // Where the car was at each of the last seconds of play: a car that has not left a few
  // metres for half a minute is wedged for good, and the player gives up.
  std::vector<Vector3> track;
  double nextSample = 0;
};

constexpr size_t kStuckSeconds = 30;
constexpr float kStuckMetres = 5.0f;
AutopilotRun& Run() { return ProcessServices::Get<AutopilotRun>(); }

void Switch(bool on) {
  AutopilotRun& run = Run();
  run.on = on;
  if (Autopilot* p = run.pilot.get()) {
    if (on)
      p->SetEnabled(true);
    else
      p->HandBack();
  }
  EventsFile::Write("autopilot", {{"on", on}});
}

// What one level gave, written when it ends (the economy simulator reads these).
void ReportLevel(const GameManager& gm, bool gaveUp = false) {
  const Level* l = gm.level();
  if (!l) return;
  const GameDatas& d = ApplicationManager::datas();
  EventsFile::Write("level_report", {{"index", gm.currentLevelIndex()},
                                     {"killsNeeded", l->killsNeeded},
                                     {"peopleKilled", l->peopleKilled},
                                     {"won", l->peopleKilled >= l->killsNeeded},
                                     {"playSeconds", Run().playSeconds},
                                     {"moneyKill", l->softCurrencyCollectedKill},
                                     {"moneyCar", l->softCurrencyCollectedCar},
                                     {"moneyGrab", l->softCurrencyCollectedGrab},
                                     {"money", l->softCurrencyCollected},
                                     {"keysFound", l->keyCollected},
                                     {"carsDestroyed", l->carDestroyed},
                                     {"threat", l->threatLevel},
                                     {"adsToContinue", gm.adsWatchedToContinue()},
                                     {"balance", d.softCurrency()},
                                     {"hard", d.hardCurrency()},
                                     {"keys", d.keyCount()},
                                     {"weapon", d.GetUpgradeLevel(UpgradeType::Weapon)},
                                     {"armour", d.GetUpgradeLevel(UpgradeType::Armour)},
                                     {"moneyEarning", d.GetUpgradeLevel(UpgradeType::MoneyEarning)},
                                     {"levelsDone", d.totalLevelDoneCount()},
                                     {"gaveUp", gaveUp}});
}

// Level ends and starts as the game flow moves: the report, the count, the end of the run.
void FollowLevels(World& world) {
  AutopilotRun& run = Run();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  GameState now = gm->gameState();
  if (now == GameState::InGame) run.playSeconds += world.clock().deltaTime;
  if (now != GameState::InGame) run.track.clear();
  if (now == run.state) return;
  GameState was = std::exchange(run.state, now);
  if (now == GameState::EndGame) ReportLevel(*gm);
  // A level is over once its end screens lead anywhere but back into play (a revive).
  if (was == GameState::EndGame && now != GameState::InGame) ++run.levelsDone;
  if (now == GameState::InGame && was != GameState::EndGame) {
    run.playSeconds = 0;
    run.nextSample = 0;
    if (run.levelsWanted > 0 && run.levelsDone >= run.levelsWanted) world.RequestQuit();
  }
}

void Follow(World& world, int64_t frame) {
  AutopilotRun& run = Run();
  FollowLevels(world);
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
  if (gm && gm->gameState() == GameState::InGame) {
    // Wedged for good (no police come to end it): leave to the menu as a player would.
    SphereCarController* car = run.pilot ? run.pilot->GetComponent<SphereCarController>() : nullptr;
    if (!car || run.playSeconds < run.nextSample) return;
    run.nextSample = run.playSeconds + 1.0;
    run.track.push_back(car->position());
    if (run.track.size() > kStuckSeconds + 1) run.track.erase(run.track.begin());
    bool wedged = run.track.size() > kStuckSeconds;
    for (const Vector3& p : run.track) wedged &= Vector3::Distance(p, run.track.front()) < kStuckMetres;
    if (wedged && run.panels.Press(world, "HomeButton")) {
      ReportLevel(*gm, true);
      EventsFile::Write("autopilot_press", {{"button", "HomeButton"}, {"wedged", true}});
      run.track.clear();
    }
    return;
  }
  std::string pressed = run.panels.Update(world, world.clock().realtimeSinceStartup);
  if (!pressed.empty()) EventsFile::Write("autopilot_press", {{"button", pressed}});
}

}  // namespace

void RegisterAutopilotModule(Host& host) {
  RegisterAutopilotTypes(host.types());
  host.options().AddFlag("--autopilot", "the car drives itself and the screens are answered like a player would",
                         [] { Run().on = true; });
  host.options().Add("--levels", "N", "end the run when the N-th level has been played to its end and the next starts",
                     [](const std::string& v) {
                       size_t used = 0;
                       int n = std::stoi(v, &used);
                       if (used != v.size() || n < 1) throw std::invalid_argument("expected a number of levels >= 1");
                       Run().levelsWanted = n;
                     });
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
    json s = {{"on", run.on},
              {"presses", run.panels.presses()},
              {"upgradesBought", run.panels.upgradesBought()},
              {"levelsDone", run.levelsDone}};
    if (Autopilot* p = run.pilot.get())
      s.update({{"mode", ModeName(p->mode())}, {"targetsChosen", p->targetsChosen()}});
    return s;
  });
}

}  // namespace Nubra
