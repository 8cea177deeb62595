#include "app/core/ScriptedAds.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "sdk/facade/QZSDK.h"

namespace Nubra {

using Mireo::VidavIzudid::QZSDK;

namespace {

struct State {
  std::deque<ScriptedAds::Answer> rewarded, interstitial;
};

State& S() {
  static State state;
  // A function-local static, so the reset hook is registered once, on the first call; the lambda
  // needs no capture because state is static too.
  static bool registered = Platform::ProcessServices::AddReset("ScriptedAds", [] { state = State{}; });
  (void)registered;
  return state;
}

const char* Name(ScriptedAds::Outcome o) {
  switch (o) {
    case ScriptedAds::Outcome::Rewarded: return "rewarded";
    case ScriptedAds::Outcome::Failed: return "failed";
    case ScriptedAds::Outcome::Unavailable: return "unavailable";
  }
  return "rewarded";
}

const char* Name(ScriptedAds::Kind k) { return k == ScriptedAds::Kind::Rewarded ? "rewarded" : "interstitial"; }

}  // namespace

void ScriptedAds::Raise(Kind kind, Outcome outcome) {
  Platform::EventsFile::Write("ad_outcome", {{"kind", Name(kind)}, {"outcome", Name(outcome)}});
  // Any outcome but Rewarded raises the fail event, Unavailable included; for an interstitial,
  // Rewarded means the close event.
  if (kind == Kind::Rewarded)
    (outcome == Outcome::Rewarded ? QZSDK::VideoSuccessEvent : QZSDK::VideoFailEvent).Invoke();
  else
    (outcome == Outcome::Rewarded ? QZSDK::InterstitialCloseEvent : QZSDK::InterstitialFailEvent).Invoke();
}
std::deque<ScriptedAds::Answer>& ScriptedAds::Queue(Kind kind) {
  return kind == Kind::Rewarded ? S().rewarded : S().interstitial;
}

bool ScriptedAds::Serving(Kind kind) {
  if (!Queue(kind).empty()) return true;
  QZSDK* sdk = QZSDK::Instance();
  if (!sdk) return true;
  return kind == Kind::Rewarded ? sdk->rewardedMechanism == nullptr : sdk->interstitialMechanism == nullptr;
}

ScriptedAds::Answer ScriptedAds::Default(Kind) {
  const auto& m = Platform::StandIns::MediationNetwork::settings();
  Answer a;
  a.delay = float(m.showSeconds);
  // Fill is tested first, so no fill gives Unavailable even when displayFails is set too.
  if (m.fill <= 0)
    a.outcome = Outcome::Unavailable;
  else if (!m.watchToEnd || m.displayFails)
    a.outcome = Outcome::Failed;
  return a;
}

void ScriptedAds::Next(Kind kind, Answer answer) {
  // "Not ready" lasts until the next scripted answer replaces it.
  auto& q = Queue(kind);
  // Keeps Unavailable possible only at the back: Failed, Unavailable followed by Next with
  // Rewarded becomes Failed, Rewarded.
  if (!q.empty() && q.back().outcome == Outcome::Unavailable) q.pop_back();
  q.push_back(answer);
}

bool ScriptedAds::Ready(Kind kind) {
  auto& q = Queue(kind);
  Answer next = q.empty() ? Default(kind) : q.front();
  return next.outcome != Outcome::Unavailable;
}

size_t ScriptedAds::pending(Kind kind) { return Queue(kind).size(); }

ScriptedAds::Answer ScriptedAds::Take(Kind kind, const std::string& placement) {
  auto& q = Queue(kind);
  Answer a = q.empty() ? Default(kind) : q.front();
  if (!q.empty()) q.pop_front();
  if (a.outcome == Outcome::Unavailable) a.outcome = Outcome::Failed;
  // With 0 as the first argument a NaN delay becomes 0 as well, since 0 < NaN is false.
  a.delay = std::max(0.0f, a.delay);
  Platform::EventsFile::Write(
      "ad_show", {{"kind", Name(kind)}, {"placement", placement}, {"outcome", Name(a.outcome)}, {"delay", a.delay}});
  return a;
}

bool ScriptedAds::ParseOutcome(const std::string& text, Outcome& outcome) {
  if (text == "rewarded")
    outcome = Outcome::Rewarded;
  else if (text == "failed")
    outcome = Outcome::Failed;
  else if (text == "unavailable")
    outcome = Outcome::Unavailable;
  else
    return false;
  return true;
}

void ScriptedAds::Reset() { S() = State{}; }

}  // namespace Nubra
