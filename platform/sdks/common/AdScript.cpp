/*
 * Holds two first-in, first-out queues of scripted ad endings, one per kind, behind one mutex:
 * Next appends, and Take removes the oldest entry or returns no value when nothing is queued.
 */
#include "platform/sdks/common/AdScript.h"

#include <deque>
#include <mutex>

#include "platform/runtime/ProcessServices.h"

namespace Platform::StandIns {

namespace {
struct State {
  std::mutex mutex;
  std::deque<ScriptedAd> queues[2];
};
State& S() {
  static State s;
  // Being static, this registers the reset once, when the state is first used, and not on later
  // calls.
  static bool registered = ProcessServices::AddReset("AdScript", &AdScript::Reset);
  (void)registered;
  return s;
}
std::deque<ScriptedAd>& Queue(AdScript::Kind kind) { return S().queues[kind == AdScript::Kind::Rewarded ? 1 : 0]; }
}  // namespace

void AdScript::Next(Kind kind, ScriptedAd ad) {
  std::lock_guard lock(S().mutex);
  Queue(kind).push_back(ad);
}

std::optional<ScriptedAd> AdScript::Take(Kind kind) {
  std::lock_guard lock(S().mutex);
  auto& q = Queue(kind);
  if (q.empty()) return std::nullopt;
  ScriptedAd ad = q.front();
  q.pop_front();
  return ad;
}

size_t AdScript::Pending(Kind kind) {
  std::lock_guard lock(S().mutex);
  return Queue(kind).size();
}

void AdScript::Reset() {
  std::lock_guard lock(S().mutex);
  for (auto& q : S().queues) q.clear();
}

}  // namespace Platform::StandIns
