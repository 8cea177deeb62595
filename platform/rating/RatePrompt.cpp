/*
 * Records the game's rating-prompt calls in one process-wide state and in the events file, and
 * forwards a permitted show to the installed adapter. Rate and Never both set a flag that blocks
 * later prompts until Reset; Later is only recorded.
 */
#include "platform/rating/RatePrompt.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/packages/UrlOpener.h"

namespace Platform {

namespace {
struct State {
  RatePromptSettings settings;
  // Not owned: the adapter must outlive its use here or be replaced with null first.
  IRateAlertAdapter* adapter = nullptr;
  bool refuse = false;
  bool never = false;
  std::vector<std::string> calls;
};
State& S() {
  static State s;
  return s;
}
void Record(const std::string& call, const nlohmann::json& fields = nlohmann::json::object()) {
  S().calls.push_back(call);
  nlohmann::json line = fields;
  // Set last, so a field named "call" would be overwritten by the call's name.
  line["call"] = call;
  EventsFile::Write("rate_prompt", line);
}
}  // namespace

void RatePrompt::Initialize(const RatePromptSettings& s) {
  S().settings = s;
  Record("Initialize", {{"minCustomEventCount", s.minCustomEventCount},
                        {"postponeCooldownHours", s.postponeCooldownHours},
                        {"delayAfterInstallHours", s.delayAfterInstallHours},
                        {"delayAfterLaunchHours", s.delayAfterLaunchHours}});
}
RatePromptSettings RatePrompt::settings() { return S().settings; }

void RatePrompt::SetAlertAdapter(IRateAlertAdapter* adapter) {
  S().adapter = adapter;
  Record("SetAlertAdapter", {{"installed", adapter != nullptr}});
}
IRateAlertAdapter* RatePrompt::alertAdapter() { return S().adapter; }

bool RatePrompt::ShowPrompt() {
  bool shown = !S().refuse && !S().never && S().adapter;
  // Recorded before Show runs, so an answer given from inside Show is listed after the prompt that
  // caused it.
  Record("ShowPrompt", {{"shown", shown}});
  if (shown) S().adapter->Show();
  return shown;
}

void RatePrompt::Rate(const std::string& storeUrl) {
  Record("Rate", {{"url", storeUrl}});
  S().never = true;  // rated: never asked again
  // An empty address still counts as rated but opens nothing.
  if (!storeUrl.empty()) UrlOpener::Open(storeUrl);
}
void RatePrompt::Never() {
  Record("Never");
  S().never = true;
}
void RatePrompt::Later() { Record("Later"); }
void RatePrompt::SetRefuse(bool refuse) { S().refuse = refuse; }
std::vector<std::string> RatePrompt::Calls() { return S().calls; }
// Also drops the adapter and settings, so ShowPrompt returns false until an adapter is set again.
void RatePrompt::Reset() { S() = State{}; }

}  // namespace Platform
