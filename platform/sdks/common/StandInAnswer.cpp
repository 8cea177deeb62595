/*
 * Turns scripted answers into timed callbacks. Parse reduces the JSON forms to one text form,
 * which FromText splits at the first colon into a mode and a delay; input that fits no form ends
 * in Bad, which throws. Deliver hands the resulting answer to After, which posts the callback to
 * the Java bridge directly, or through PostWhenDue when there is time to wait.
 */
#include "platform/sdks/common/StandInAnswer.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/World.h"

namespace Platform::StandIns {

namespace {
[[noreturn]] void Bad(const std::string& where, const std::string& got) {
  throw std::invalid_argument(where + ": expected \"now\", \"never\", \"fail\", \"delay:SECONDS\", \"fail:SECONDS\" " +
                              "or {\"mode\", \"seconds\"}, got " + got);
}

double Seconds(const std::string& text, const std::string& where, const std::string& got) {
  try {
    size_t used = 0;
    double s = std::stod(text, &used);
    // `used` must cover the whole text, so "2s" is refused although std::stod reads 2 from it.
    if (used != text.size() || !std::isfinite(s) || s < 0) Bad(where, got);
    return s;
  } catch (const std::logic_error&) {
    // std::invalid_argument and std::out_of_range from std::stod are both logic errors; the
    // exception from Bad above is one too, so it lands here and is thrown again with the same
    // text.
    Bad(where, got);
  }
}

Answer FromText(const std::string& text, const std::string& where, const std::string& got) {
  std::string mode = text.substr(0, text.find(':'));
  std::string rest = text.find(':') == std::string::npos ? "" : text.substr(text.find(':') + 1);
  Answer a;
  if (mode == "now" && rest.empty()) return a;
  if (mode == "never" && rest.empty()) return Answer::NeverAnswers();
  if (mode == "fail") return Answer::Failing(rest.empty() ? 0 : Seconds(rest, where, got));
  if (mode == "delay" && !rest.empty()) return Answer::After(Seconds(rest, where, got));
  Bad(where, got);
}

double RealNow() {
  World* w = World::CurrentOrNull();
  return w ? w->clock().realtimeSinceStartup : 0.0;
}

void PostWhenDue(double due, std::function<void()> callback) {
  JavaBridge::Post([due, callback = std::move(callback)]() mutable {
    // Example: with 0.5 seconds asked at clock 10, due is 10.5; a check at 10.4 posts itself again
    // and one at 10.5 runs the callback. The tiny margin absorbs rounding in the sum.
    if (RealNow() >= due - 1e-9)
      callback();
    else
      PostWhenDue(due, std::move(callback));
  });
}
}  // namespace

Answer Answer::Parse(const nlohmann::json& value, const std::string& where) {
  if (value.is_string()) return FromText(value.get<std::string>(), where, value.dump());
  if (value.is_object()) {
    if (!value.contains("mode") || !value["mode"].is_string()) Bad(where, value.dump());
    std::string text = value["mode"].get<std::string>();
    if (value.contains("seconds")) {
      if (!value["seconds"].is_number() || value["seconds"].get<double>() < 0) Bad(where, value.dump());
      // 0.5 becomes "0.500000", so a delay object continues as "delay:0.500000".
      text += ":" + std::to_string(value["seconds"].get<double>());
    }
    return FromText(text, where, value.dump());
  }
  Bad(where, value.dump());
}

const char* ModeName(Answer::Mode mode) {
  switch (mode) {
    case Answer::Mode::Now: return "now";
    case Answer::Mode::Delay: return "delay";
    case Answer::Mode::Fail: return "fail";
    case Answer::Mode::Never: return "never";
  }
  return "now";
}

nlohmann::json ToJson(const Answer& answer) {
  return {{"mode", ModeName(answer.mode)}, {"seconds", answer.delaySeconds}};
}

void After(double seconds, std::function<void()> callback) {
  if (seconds <= 0) {
    JavaBridge::Post(std::move(callback));
    return;
  }
  PostWhenDue(RealNow() + seconds, std::move(callback));
}

void Deliver(const Answer& answer, std::function<void(bool failed)> callback) {
  if (!answer.answers()) return;
  bool failed = answer.fails();
  After(answer.delaySeconds, [failed, callback = std::move(callback)] { callback(failed); });
}

}  // namespace Platform::StandIns
