#pragma once
// How an outside party's stand-in answers a request: at once (at the next frame
// boundary), after a delay of real seconds, with a failure, or never.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Platform::StandIns {

struct Answer {
  enum class Mode { Now, Delay, Fail, Never };
  Mode mode = Mode::Now;
  double delaySeconds = 0.0;  // Delay, and Fail after a delay

  bool answers() const { return mode != Mode::Never; }
  bool fails() const { return mode == Mode::Fail; }
  // "now", "never", "fail", "delay:0.5", "fail:2", or {"mode": "delay", "seconds": 0.5}.
  // Throws std::invalid_argument naming `where` and what was expected.
  static Answer Parse(const nlohmann::json& value, const std::string& where);
  static Answer Now() { return {}; }
  static Answer After(double seconds) { return {Mode::Delay, seconds}; }
  static Answer Failing(double seconds = 0) { return {Mode::Fail, seconds}; }
  static Answer NeverAnswers() { return {Mode::Never, 0}; }
};

const char* ModeName(Answer::Mode mode);
nlohmann::json ToJson(const Answer& answer);

// Runs `callback` on the main thread at the first frame boundary at which `seconds` of
// real time have passed (the next boundary for 0): how native answers arrive.
void After(double seconds, std::function<void()> callback);
// Runs `callback` when `answer` answers (success or failure), with whether it failed;
// never for Never.
void Deliver(const Answer& answer, std::function<void(bool failed)> callback);

}  // namespace Platform::StandIns
