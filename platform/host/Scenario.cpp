/*
 * Turns JSON steps into calls of registered handlers at the right moment of a run. The two Load
 * overloads check every step up front and sort by time, while LoadRecorded keeps the given order
 * and ties each step to a frame. Update then walks one cursor forward through the list and hands
 * each due step to ScenarioActions::Run. Actions must therefore be registered before a script is
 * loaded, and still be there when it runs.
 */
#include "platform/host/Scenario.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/EventsFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/Console.h"

namespace Platform {

using nlohmann::json;

void ScenarioActions::Register(std::string name, std::string help, Handler handler) {
  // Two modules claiming one action name is a programming error: say so at start.
  if (m_actions.contains(name)) throw std::logic_error("scenario action '" + name + "' is registered twice");
  m_actions[std::move(name)] = {std::move(help), std::move(handler)};
}

void ScenarioActions::Run(const json& step) const {
  const std::string name = step.at("do").get<std::string>();
  auto it = m_actions.find(name);
  if (it == m_actions.end()) throw std::invalid_argument("unknown action '" + name + "'");
  it->second.handler(step);
}

std::string ScenarioActions::Help() const {
  std::string text;
  for (auto& [name, a] : m_actions) text += "  " + name + ": " + a.help + "\n";
  return text;
}

void ScenarioPlayer::Load(const std::filesystem::path& file, const ScenarioActions& actions) {
  auto text = ReadWholeFile(file);
  if (!text) throw std::invalid_argument("scenario '" + file.string() + "' cannot be read");
  // With exceptions turned off, bad JSON comes back as a discarded value, so the error below can
  // name the file.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) throw std::invalid_argument("scenario '" + file.string() + "' is not valid JSON");
  Load(doc, actions, file.string());
}

void ScenarioPlayer::Load(const json& steps, const ScenarioActions& actions, const std::string& origin) {
  if (!steps.is_array()) throw std::invalid_argument("scenario '" + origin + "': expected an array of steps");
  m_steps.clear();
  m_next = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    std::string where = "scenario '" + origin + "', step " + std::to_string(i);
    if (!s.is_object()) throw std::invalid_argument(where + ": expected an object");
    if (!s.contains("at") || !s["at"].is_number() || s["at"].get<double>() < 0)
      throw std::invalid_argument(where + ": field 'at' must be a number of seconds >= 0");
    if (!s.contains("do") || !s["do"].is_string())
      throw std::invalid_argument(where + ": field 'do' must name an action");
    if (!actions.Has(s["do"].get<std::string>()))
      throw std::invalid_argument(where + ": unknown action '" + s["do"].get<std::string>() + "'");
    m_steps.push_back({s["at"].get<double>(), -1, std::make_shared<const json>(s)});
  }
  // Update stops at the first step not yet due, so the list must be in time order. Stable sorting
  // keeps file order for equal times: steps at 2, 1 and 1 run as the two 1s as written, then the
  // 2.
  std::stable_sort(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
}

// Checks action names only: each step must already hold a string "do" and an integer "frame" of 0
// or more, since a negative frame would make Update go by time.
void ScenarioPlayer::LoadRecorded(const json& steps, const ScenarioActions& actions, const std::string& origin) {
  m_steps.clear();
  m_next = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    if (!actions.Has(s["do"].get<std::string>()))
      throw std::invalid_argument("recording '" + origin + "', step " + std::to_string(i) + ": unknown action '" +
                                  s["do"].get<std::string>() + "'");
    m_steps.push_back({s.value("at", 0.0), s["frame"].get<int64_t>(), std::make_shared<const json>(s)});
  }
}

void ScenarioPlayer::Update(double now, int64_t frame, const ScenarioActions& actions) {
  // The small tolerance absorbs rounding in summed frame times: ten additions of 0.1 give slightly
  // less than 1.0, yet a step at 1.0 still runs on that frame.
  auto due = [&](const Step& s) { return s.frame >= 0 ? s.frame <= frame : s.at <= now + 1e-9; };
  while (m_next < m_steps.size() && due(m_steps[m_next])) {
    const Step& step = m_steps[m_next++];
    const json& body = *step.body;
    // Recorded input was no scenario step when it happened: it leaves no line of its own.
    if (!body.value("input", false)) EventsFile::Write("scenario_step", {{"at", step.at}, {"do", body["do"]}});
    // Called before the handler, so a step that then throws has been reported too.
    if (onStepRun) onStepRun(body);
    m_running = true;
    try {
      actions.Run(body);
    } catch (const std::exception& e) {
      Console::Error("Scenario step '" + body["do"].get<std::string>() + "' at " + std::to_string(step.at) +
                     "s failed: " + e.what());
    }
    m_running = false;
  }
}

}  // namespace Platform
