#include "platform/host/Host.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Random.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {
// Marks a save folder a replay made, which the next replay may replace.
constexpr const char* kReplayMark = ".replay";

float ParsePositive(const std::string& v, const char* what) {
  size_t used = 0;
  float f = std::stof(v, &used);
  if (used != v.size() || !(f > 0.0f) || !std::isfinite(f))
    throw std::invalid_argument(std::string("expected ") + what + ", got '" + v + "'");
  return f;
}
int64_t ParseCount(const std::string& v) {
  size_t used = 0;
  long long n = std::stoll(v, &used);
  if (used != v.size() || n < 0) throw std::invalid_argument("expected a frame count, got '" + v + "'");
  return n;
}
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
}  // namespace

Host::Host()
    : m_types(std::make_unique<TypeRegistry>()),
      m_templates(std::make_unique<TemplateLibrary>(*m_types)),
      m_world(std::make_unique<World>()) {
  ProcessServices::Lend(this);
  m_run.dataDir = Paths::DefaultDataPath();
  m_run.saveDir = Paths::DefaultPersistentDataPath();
  RegisterCommonOptions();
  RegisterCommonActions();
}

Host::~Host() {
  // A host that never ran still takes its world down with the lifecycle.
  if (m_world) m_world->UnloadAll();
  EventsFile::Close();
  Console::SetSink(nullptr);
  ProcessServices::Withdraw(this);
}

void Host::RegisterCommonOptions() {
  auto& o = m_options;
  o.AddFlag("--help", "show this help", [this] { m_run.help = true; });
  o.AddFlag("--headless", "run without a window, at a fixed step, as fast as possible",
            [this] { m_run.headless = true; });
  o.AddFlag("--realtime", "headless frames take real time (throttled to the frame rate)",
            [this] { m_run.realtime = true; });
  o.Add("--data", "DIR", "designer content folder", [this](const std::string& v) { m_run.dataDir = v; });
  o.Add("--save-dir", "DIR", "persistent data folder (save file, preferences)", [this](const std::string& v) {
    m_run.saveDir = v;
    m_run.saveDirGiven = true;
  });
  o.Add("--seed", "N", "seed of the random source",
        [this](const std::string& v) { m_run.seed = static_cast<uint32_t>(ParseCount(v)); });
  o.Add("--fixed-dt", "S", "frame step of headless runs in seconds",
        [this](const std::string& v) { m_run.fixedDt = ParsePositive(v, "a step in seconds"); });
  o.Add("--frames", "N", "stop after N frames", [this](const std::string& v) { m_run.frames = ParseCount(v); });
  o.Add("--seconds", "S", "stop after S seconds of game time",
        [this](const std::string& v) { m_run.seconds = ParsePositive(v, "a number of seconds"); });
  o.Add("--record", "FILE", "write what the player did and what the outside answered, replayable with --script",
        [this](const std::string& v) { m_run.record = v; });
  o.Add("--script", "FILE", "scenario to play (JSON array of steps, or a recording)",
        [this](const std::string& v) { m_run.script = v; });
  o.Add("--events", "FILE", "write one JSON object per event to FILE",
        [this](const std::string& v) { m_run.events = v; });
  o.Add("--screenshot", "FILE", "write a PNG of the last frame",
        [this](const std::string& v) { m_run.screenshot = v; });
  o.Add("--scene", "NAME", "start in this scene", [this](const std::string& v) { m_run.scene = v; });
}

void Host::RegisterCommonActions() {
  auto& a = m_actions;
  a.Register("quit", "end the run as a player closing the game", [this](const json&) { m_world->RequestQuit(); });
  a.Register("pause", "the application goes to the background", [this](const json&) { SetPaused(true); });
  a.Register("resume", "the application comes back", [this](const json&) { SetPaused(false); });
  a.Register("snapshot", "write the state snapshot to the events file", [this](const json& step) {
    json s = Snapshot();
    if (step.contains("label")) s["label"] = step["label"];
    EventsFile::Write("snapshot", s);
  });
  a.Register("log", "write {\"text\"} to the engine log",
             [](const json& step) { Console::Info(step.value("text", std::string())); });
  a.Register("time_scale", "set the time scale to {\"value\"}", [this](const json& step) {
    if (!step.contains("value") || !step["value"].is_number()) throw std::invalid_argument("needs a number 'value'");
    m_world->clock().timeScale = std::max(0.0f, step["value"].get<float>());
  });
}

void Host::AddSnapshot(std::string name, std::function<json()> provider) {
  m_snapshots.emplace_back(std::move(name), std::move(provider));
}

json Host::Snapshot() const {
  json s = json::object();
  s["frames"] = m_world->clock().frameCount;
  s["gameTime"] = m_world->clock().time;
  s["scene"] = m_world->activeScene().name();
  s["objects"] = m_world->objectCount();
  for (auto& [name, provider] : m_snapshots) s[name] = provider();
  return s;
}

void Host::LoadLayersAndTemplates(const std::filesystem::path& dataDir) {
  if (auto text = ReadWholeFile(dataDir / "layers.json")) {
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
      throw std::runtime_error("data file 'layers.json': expected {\"layers\": [\"Default\", ...]}");
    Layers::Reset();
    for (size_t i = 0; i < doc["layers"].size() && i < Layers::Count; ++i)
      if (doc["layers"][i].is_string()) Layers::Define(static_cast<int>(i), doc["layers"][i].get<std::string>());
  }
  m_templates->LoadFolder(dataDir / "templates");
}

void Host::Boot() {
  Paths::SetDataPath(m_run.dataDir);
  Paths::SetPersistentDataPath(m_run.saveDir);
  Paths::SetCachePath(m_run.saveDir / "cache");
  std::error_code ec;
  std::filesystem::create_directories(m_run.saveDir, ec);
  Random::InitState(m_run.seed);
  if (!m_run.events.empty()) {
    if (!EventsFile::Open(m_run.events))
      throw std::runtime_error("events file '" + m_run.events.string() + "' cannot be created");
    Console::SetSink([](LogSeverity severity, std::string_view text) {
      EventsFile::Write("log", {{"severity", Console::SeverityName(severity)}, {"text", text}});
    });
  }

  // Layer names, then templates and scenes: designer data that cannot be used stops here.
  LoadLayersAndTemplates(m_run.dataDir);
  std::filesystem::path scenes = m_run.dataDir / "scenes";
  if (std::filesystem::is_directory(scenes, ec)) {
    for (auto& entry : std::filesystem::directory_iterator(scenes, ec)) {
      if (entry.path().extension() != ".json") continue;
      auto text = ReadWholeFile(entry.path());
      json doc = text ? json::parse(*text, nullptr, false) : json();
      if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw std::runtime_error("scene file '" + entry.path().string() + "': expected {\"objects\": [...]}");
      // Each scene object is an inline template; check them now like any template.
      std::string sceneName = entry.path().stem().string();
      std::vector<std::string> ids;
      for (size_t i = 0; i < doc["objects"].size(); ++i) {
        std::string id = "scene:" + sceneName + "/" + std::to_string(i);
        m_templates->Add(id, doc["objects"][i], entry.path().string());
        ids.push_back(id);
      }
      m_templates->Validate();
      m_world->RegisterScene(sceneName, [this, ids](World&, Scene&) {
        for (auto& id : ids) m_templates->Instantiate(id);
      });
    }
  }

  Preferences::Reload();
  Clock& k = m_world->clock();
  k.fixedDeltaTime = m_run.fixedDt;
  k.targetFrameRate = static_cast<int>(std::lround(1.0 / m_run.fixedDt));
  // A script the run cannot use stops it before any module starts its services (which
  // would otherwise be left waiting on answers a stopped run never delivers).
  if (m_replay)
    m_player.LoadRecorded(m_replay->steps(), m_actions, m_run.script.string());
  else if (!m_run.script.empty())
    m_player.Load(m_run.script, m_actions);
  m_modulesStarted = true;
  onBoot.Invoke();
  if (m_recording)
    m_player.onStepRun = [this](const json& step) {
      // A step that plays the outside world (a test's hand on the mouse) is not kept: what
      // it causes reaches the recording as the player's input.
      if (!m_recording || !step.value("recorded", true)) return;
      json s = step;
      s.erase("frame");
      m_recording->AddStep(s, m_frame);
    };
}

bool Host::PrepareReplay(const std::vector<OptionRegistry::Given>& given) {
  auto text = ReadWholeFile(m_run.script);
  if (!text) return false;  // the scenario player names the unreadable file
  json doc = json::parse(*text, nullptr, false);
  if (!Recording::IsRecording(doc)) return false;
  m_replay = std::make_unique<Recording>(Recording::Parse(doc, m_run.script.string()));
  m_replayFolder = std::filesystem::temp_directory_path() / ("nubra-replay-" + std::to_string(::getpid()));
  // The recorded run's options first; what this command line says wins.
  auto args = m_replay->ReplayArguments(m_replayFolder / "files");
  std::vector<const char*> argv{"nubra"};
  for (auto& a : args) argv.push_back(a.c_str());
  m_options.Apply(m_options.Split(int(argv.size()), argv.data()));
  m_options.Apply(given);
  // Replaying never replaces a player's own data: it goes to a folder of its own, or to an
  // empty one (or one an earlier replay made) when told where.
  if (!m_run.saveDirGiven) m_run.saveDir = m_replayFolder / "save";
  std::error_code ec;
  if (m_run.saveDirGiven && !std::filesystem::is_empty(m_run.saveDir, ec) && !ec &&
      !std::filesystem::exists(m_run.saveDir / kReplayMark, ec))
    throw std::invalid_argument("replaying into '" + m_run.saveDir.string() +
                                "' would replace the player data there: give an empty folder");
  m_replay->RestoreSaveFolder(m_run.saveDir);
  WriteFileAtomically(m_run.saveDir / kReplayMark, "made by a replay; replaced by the next one\n");
  m_run.headless = true;
  return true;
}

void Host::NoteInput(const json& step) {
  if (!m_recording || m_player.runningStep() || m_generatedInput > 0) return;
  json s = step;
  s["input"] = true;
  m_recording->AddStep(s, m_frame);
}

void Host::WriteRecording() {
  if (!m_recording) return;
  onRecordingWrite.Invoke();
  m_recording->Write(m_run.record);
}

int Host::Run(int argc, const char* const* argv) {
  std::vector<OptionRegistry::Given> given;
  try {
    given = m_options.Split(argc, argv);
    m_options.Apply(given);
    if (!m_run.script.empty() && PrepareReplay(given) && !m_run.record.empty())
      throw std::invalid_argument("a recording is replayed headless and cannot be recorded again");
  } catch (const std::exception& e) {
    std::cerr << "nubra: " << e.what() << "\n";
    return 2;
  }
  if (!m_run.record.empty()) {
    m_recording = std::make_unique<Recording>();
    m_recording->CaptureCommandLine(given);
    m_recording->CaptureSaveFolder(m_run.saveDir);
  }
  if (m_run.help) {
    std::cout << m_options.Usage() << "\nscenario actions:\n" << m_actions.Help();
    return 0;
  }
  try {
    Boot();
  } catch (const std::exception& e) {
    std::cerr << "nubra: cannot start: " << e.what() << "\n";
    // A module that refuses the designer data stops the boot after others have started.
    if (m_modulesStarted) Shutdown();
    return 2;
  }

  std::unique_ptr<FrameDriver> driver;
  if (m_replay) driver = std::make_unique<RecordedFramesDriver>(m_replay->frames());
  if (!driver && !m_run.headless && m_windowFactory && HasDisplay()) driver = m_windowFactory(*this);
  if (!driver) {
    if (!m_run.headless) std::cerr << "nubra: no display, running the headless demo\n";
    m_run.headless = true;
    if (!m_run.frames && !m_run.seconds)
      m_run.seconds = m_run.script.empty() ? 10.0 : std::max(1.0, m_player.lastStepTime() + 1.0);
    if (m_run.realtime)
      driver = std::make_unique<RealTimeDriver>(m_world->clock().targetFrameRate);
    else
      driver = std::make_unique<FixedStepDriver>(m_run.fixedDt);
  }
  // From here the modules run their services: every way out leaves through the shutdown,
  // so the save, the summary and the closed events file come as after a normal run.
  auto finish = [this](int code) {
    Shutdown();
    if (!m_replayFolder.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_replayFolder, ec);
    }
    return code;
  };
  std::string start = !m_run.scene.empty() ? m_run.scene : m_startScene;
  if (!start.empty() && !m_world->LoadScene(start)) {
    std::cerr << "nubra: no scene named '" << start << "'\n";
    return finish(2);
  }
  return finish(Loop(*driver));
}

int Host::Loop(FrameDriver& driver) {
  // Host time runs on while the application is paused. Steps run at the start of the first
  // frame whose host time has reached theirs, so an action sees the game at (or just past)
  // its time however long the frames are.
  double hostTime = 0.0;
  double nextSecond = 1.0;
  float delta = 0.0f;
  m_frame = 0;
  bool ended = false;
  while (!m_world->quitRequested() && driver.BeginFrame(delta)) {
    if (m_recording) m_recording->AddFrame(delta);
    m_player.Update(hostTime, m_frame, m_actions);
    onFrameStart.Invoke(m_frame);
    if (m_world->quitRequested()) {
      ended = true;
      break;
    }
    if (m_paused)
      m_world->clock().realtimeSinceStartup += delta;  // the wall clock goes on in the background
    else
      m_world->Step(delta);
    driver.EndFrame();
    ++m_frame;
    hostTime += std::min(delta, m_world->clock().maximumDeltaTime);  // as far as the world moves
    if (m_world->clock().time >= nextSecond) {
      nextSecond += 1.0;
      onEverySecond.Invoke();
      // A recording that is never finished (a crash, a killed window) still holds the run so far.
      if (m_recording && std::fmod(nextSecond, 10.0) == 0.0) WriteRecording();
    }
    bool budgetUsed =
        (m_run.frames && m_frame >= *m_run.frames) || (m_run.seconds && hostTime >= *m_run.seconds - 1e-9);
    if (budgetUsed) {
      m_player.Update(hostTime, m_frame, m_actions);  // steps due at the very end still run
      ended = true;
      break;
    }
  }
  // A replay ends with its last recorded frame: the steps recorded after it still run.
  if (m_replay && !ended) m_player.Update(hostTime, m_frame, m_actions);
  return 0;
}

void Host::SetPaused(bool paused) {
  if (m_paused == paused) return;
  NoteInput({{"do", paused ? "pause" : "resume"}});
  m_paused = paused;
  EventsFile::Write("application", {{"paused", paused}});
  m_world->SendApplicationFocus(!paused);
  m_world->SendApplicationPause(paused);
}

void Host::Quit() {
  if (m_quitDone) return;
  m_quitDone = true;
  EventsFile::Write("application", {{"quit", true}});
  m_world->SendApplicationQuit();
  Preferences::Save();
}

void Host::Shutdown() {
  Quit();
  onShutdown.Invoke();
  WriteRecording();
  json summary = Snapshot();
  EventsFile::Write("summary", summary);
  if (m_run.headless) std::cout << summary.dump(2) << std::endl;
  // Process end: every object leaves as in a scene unload, so the root's save on
  // destruction and the SDK's destroyed flag run while the events file is open.
  m_world->UnloadAll();
  EventsFile::Close();
}

}  // namespace Platform
