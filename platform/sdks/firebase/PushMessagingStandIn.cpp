/*
 * Answers push-token requests through Deliver, following the configured answer; RequestToken
 * captures the token text and the current generation, and Reset raises the generation so that
 * answers still on their way are dropped.
 */
#include "platform/sdks/firebase/PushMessagingStandIn.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {
struct State {
  PushMessagingSettings settings;
  uint64_t generation = 1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

PushMessagingSettings PushMessagingSettings::Parse(const nlohmann::json& doc, const std::string& where,
                                                   const PushMessagingSettings& base) {
  if (!doc.is_object()) throw std::invalid_argument(where + ": expected an object of messaging settings");
  PushMessagingSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "token")
      s.token = Answer::Parse(v, where + " field 'token'");
    else if (key != "party")
      throw std::invalid_argument(where + ": unknown field '" + key + "' (expected token)");
  }
  return s;
}

void PushMessagingStandIn::Configure(PushMessagingSettings settings) { S().settings = std::move(settings); }
const PushMessagingSettings& PushMessagingStandIn::settings() { return S().settings; }

void PushMessagingStandIn::RequestToken(std::function<void(const std::string&)> answer) {
  CallLog::Record(kParty, "getToken");
  uint64_t generation = S().generation;
  std::string token = S().settings.tokenValue;
  Deliver(S().settings.token, [generation, token, answer = std::move(answer)](bool failed) {
    // Example: a request made at generation 1 is still waiting when Reset moves to 2; 1 no longer
    // matches, so the callback isn't called. An empty callback is skipped too.
    if (!failed && S().generation == generation && answer) answer(token);
  });
}

void PushMessagingStandIn::Reset() {
  // Saved first because State{} would set the generation back to 1, where old requests could match
  // again.
  uint64_t next = S().generation + 1;
  S() = State{};
  S().generation = next;
}

}  // namespace Platform::StandIns
