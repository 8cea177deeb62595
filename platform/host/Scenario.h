#pragma once
// Scripted runs: a JSON array of steps {"at": seconds, "do": action, ...}. Steps run in
// order at the first frame boundary at or after their time (unscaled game time). Actions
// are registered by the modules that own what they drive.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Platform {

class ScenarioActions {
 public:
  // A handler throws std::invalid_argument when the step's fields are unusable.
  using Handler = std::function<void(const nlohmann::json& step)>;
  void Register(std::string name, std::string help, Handler handler);
  bool Has(const std::string& name) const { return m_actions.contains(name); }
  void Run(const nlohmann::json& step) const;
  std::string Help() const;

 private:
  struct Action {
    std::string help;
    Handler handler;
  };
  std::map<std::string, Action> m_actions;
};

class ScenarioPlayer {
 public:
  // Reads and checks a script; throws std::invalid_argument naming the file and the step.
  void Load(const std::filesystem::path& file, const ScenarioActions& actions);
  void Load(const nlohmann::json& steps, const ScenarioActions& actions, const std::string& origin = "script");
  // The steps of a recording, in the order they ran, each due at the start of its "frame".
  void LoadRecorded(const nlohmann::json& steps, const ScenarioActions& actions, const std::string& origin);
  // Runs every step due at `now` (or, for recorded steps, at `frame`); a failing step is
  // logged and the run goes on.
  void Update(double now, int64_t frame, const ScenarioActions& actions);
  // Told of each step just before it runs (a recording keeps them).
  std::function<void(const nlohmann::json& step)> onStepRun;
  // True while a step runs: input it feeds is the step's, not the player's.
  bool runningStep() const { return m_running; }
  bool finished() const { return m_next >= m_steps.size(); }
  double lastStepTime() const { return m_steps.empty() ? 0.0 : m_steps.back().at; }

 private:
  struct Step {
    double at;
    int64_t frame;                               // recorded steps; -1 for steps due by time
    std::shared_ptr<const nlohmann::json> body;  // by pointer: this header needs no full JSON
  };
  std::vector<Step> m_steps;
  size_t m_next = 0;
  bool m_running = false;
};

}  // namespace Platform
