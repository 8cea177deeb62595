#pragma once
// The program host: command line, paths, the world, modules, the frame loop, scripted
// scenarios and the events file. Each module adds itself through a Register(Host&)
// function called from main before Run().
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/host/FrameDriver.h"
#include "platform/host/Options.h"
#include "platform/host/Recording.h"
#include "platform/host/Scenario.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"

namespace Platform {

class TypeRegistry;
class TemplateLibrary;

class Host {
 public:
  Host();
  ~Host();
  // The running host, lent to the process services for its lifetime.
  static Host* Instance() { return ProcessServices::Find<Host>(); }

  OptionRegistry& options() { return m_options; }
  ScenarioActions& scenario() { return m_actions; }
  TypeRegistry& types() { return *m_types; }
  TemplateLibrary& templates() { return *m_templates; }
  World& world() { return *m_world; }
  const RunOptions& runOptions() const { return m_run; }
  // Layer names and templates of a designer-data folder, as a run loads them at boot (tools
  // and benchmarks that build a world without running call it too). Unusable data throws.
  void LoadLayersAndTemplates(const std::filesystem::path& dataDir);

  // Raised once the command line is read, paths are set and designer data is loaded:
  // modules register scenes and set up their services here.
  Event<> onBoot;
  // Raised after the quit notification, before the process ends.
  Event<> onShutdown;
  // Raised every second of game time (snapshots for the events file).
  Event<> onEverySecond;

  // The scene the run starts in unless --scene says otherwise.
  void SetStartScene(std::string name) { m_startScene = std::move(name); }
  // Provided by the rendering module; used when a display exists and --headless is absent.
  using WindowDriverFactory = std::function<std::unique_ptr<FrameDriver>(Host&)>;
  void SetWindowDriverFactory(WindowDriverFactory factory) { m_windowFactory = std::move(factory); }
  // Named state reported by the "snapshot" scenario step and the run summary.
  void AddSnapshot(std::string name, std::function<nlohmann::json()> provider);
  nlohmann::json Snapshot() const;

  // Parses, boots, runs until the frame/second budget is used, the window closes or a
  // quit is requested; returns the process exit code.
  int Run(int argc, const char* const* argv);

  // The recording this run writes (--record), or null: modules add what they pin or record.
  Recording* recording() { return m_recording.get(); }
  // The recording this run replays (--script with a recording), or null.
  const Recording* replaying() const { return m_replay.get(); }
  // Input that came from the player rather than from a scenario step: a recording keeps
  // it as a step of its frame ({"do": action, ...fields}).
  void NoteInput(const nlohmann::json& step);
  // Input the program makes itself (the autopilot pressing a button) between these two is
  // not the player's: a replay makes it again.
  void BeginGeneratedInput() { ++m_generatedInput; }
  void EndGeneratedInput() { --m_generatedInput; }
  // Raised at the start of every frame once its steps have run, with the frame's number.
  Event<int64_t> onFrameStart;
  // Raised before the recording is written (at intervals and at the end).
  Event<> onRecordingWrite;

  // Ends the run as a player quitting: the quit notification, preferences saved.
  void Quit();
  void SetPaused(bool paused);
  bool paused() const { return m_paused; }

 private:
  void RegisterCommonOptions();
  void RegisterCommonActions();
  void Boot();
  int Loop(FrameDriver& driver);
  void Shutdown();
  bool PrepareReplay(const std::vector<OptionRegistry::Given>& given);
  void WriteRecording();

  OptionRegistry m_options;
  ScenarioActions m_actions;
  ScenarioPlayer m_player;
  RunOptions m_run;
  std::unique_ptr<TypeRegistry> m_types;
  std::unique_ptr<TemplateLibrary> m_templates;
  std::unique_ptr<World> m_world;
  std::string m_startScene;
  WindowDriverFactory m_windowFactory;
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> m_snapshots;
  bool m_paused = false;
  bool m_quitDone = false;
  bool m_modulesStarted = false;  // the boot event has begun: refusals shut them down
  int64_t m_frame = 0;            // frames begun so far
  int m_generatedInput = 0;
  std::unique_ptr<Recording> m_recording;
  std::unique_ptr<Recording> m_replay;
  std::filesystem::path m_replayFolder;  // carried settings files (and the save folder unless one was given)
};

}  // namespace Platform
