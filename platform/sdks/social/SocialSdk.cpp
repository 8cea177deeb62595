/*
 * Answers the social SDK's calls from one process-wide State. Init delivers its completion as the
 * configured answer says, and the other calls record their arguments, with the tracking choice
 * also kept for reading back. Reset moves to a new generation, which silences completions still on
 * their way.
 */
#include "platform/sdks/social/SocialSdk.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {
struct State {
  SocialSettings settings;
  bool initialized = false;
  // Empty until SetAdvertiserTrackingEnabled is called, which keeps "never set" apart from false.
  std::optional<bool> tracking;
  uint64_t generation = 1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

SocialSettings SocialSettings::Parse(const nlohmann::json& doc, const std::string& where, const SocialSettings& base) {
  if (!doc.is_object()) throw std::invalid_argument(where + ": expected an object of social SDK settings");
  SocialSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "initialization" || key == "init")
      s.initialization = Answer::Parse(v, where + " field '" + key + "'");
    else if (key != "party")
      throw std::invalid_argument(where + ": unknown field '" + key + "' (expected initialization)");
  }
  return s;
}

void SocialSdk::Configure(SocialSettings settings) { S().settings = std::move(settings); }
const SocialSettings& SocialSdk::settings() { return S().settings; }

// Repeated calls are not merged: each one that does not fail delivers its own completion.
void SocialSdk::Init(const std::string& appId, std::function<void()> onInitComplete) {
  CallLog::Record(kParty, "Init", {{"appId", appId}});
  uint64_t generation = S().generation;
  Answer a = S().settings.initialization;
  if (a.fails()) return;  // the SDK reports nothing when it cannot start
  Deliver(a, [generation, onInitComplete = std::move(onInitComplete)](bool) {
    // Drops a completion requested before a Reset, so it can neither mark the new state
    // initialized nor call the old callback.
    if (S().generation != generation) return;
    S().initialized = true;
    // The flag is already set, so IsInitialized() is true inside the callback; an empty callback
    // is allowed.
    if (onInitComplete) onInitComplete();
  });
}

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
  std::string list;
  // Joins with commas, so "A" and "B" are recorded as "A,B". The options go to the call log only
  // and are not kept in State.
  for (auto& o : options) list += (list.empty() ? "" : ",") + o;
  CallLog::Record(kParty, "SetDataProcessingOptions",
                  {{"options", list}, {"country", std::to_string(country)}, {"state", std::to_string(state)}});
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
  CallLog::Record(kParty, "SetAdvertiserTrackingEnabled", {{"enabled", enabled ? "true" : "false"}});
  S().tracking = enabled;
}

std::optional<bool> SocialSdk::advertiserTrackingEnabled() { return S().tracking; }

void SocialSdk::Reset() {
  // Read before the assignment sets the counter back to 1, since a repeated number would let an
  // old completion through.
  uint64_t next = S().generation + 1;
  S() = State{};
  S().generation = next;
}

}  // namespace Platform::StandIns
