/*
 * Keeps a lock-free stack of callbacks that callers push onto and a dispatch empties in one step.
 * ExecuteOnMainThread runs a callback in place when the caller is the recorded main thread and
 * pushes it otherwise; InvokeAwaitingCallbacks takes the whole stack and runs it in reverse. The
 * static methods share three atomics: the list head, the recorded thread id and the flag that a
 * dispatch sets.
 */
#include "framework/core/ThreadUtility.h"

#include <exception>
#include <utility>
#include <vector>

#include "framework/core/Log.h"

namespace Vantor {

namespace {
constexpr LogType kLog{"Vantor.Threading", "ThreadUtility"};

// A callback that throws is logged at Error; the caller and the other callbacks go on.
void RunLogged(const ThreadUtility::Callback& callback) {
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(VANTOR_SITE(kLog), std::string("A main-thread callback failed: ") + e.what());
  } catch (...) {
    Log::Error(VANTOR_SITE(kLog), "A main-thread callback failed with an unknown exception.");
  }
}
}  // namespace

void ThreadUtility::SetMainThreadId() { s_mainThreadId.store(std::this_thread::get_id()); }

void ThreadUtility::ResetMainThread() {
  s_mainThreadId.store(std::thread::id());
  s_wasDispatched.store(false);
}

bool ThreadUtility::IsMainThread() {
  // An id never recorded matches no thread.
  auto id = s_mainThreadId.load();
  return id != std::thread::id() && id == std::this_thread::get_id();
}

void ThreadUtility::ExecuteOnMainThread(Callback callback) {
  if (!callback) return;
  if (IsMainThread()) {
    if (!s_wasDispatched.load())
      Log::Warning(VANTOR_SITE(kLog),
                   "ThreadUtility dispatcher has never been called. InvokeAwaitingCallbacks must be run every frame by "
                   "the host service.");
    RunLogged(callback);
    return;
  }
  auto* node = new Node{std::move(callback), s_head.load(std::memory_order_relaxed)};
  // A failed exchange writes the current head into node->next, so the empty loop body is enough to
  // retry. The release pairs with the acquire in InvokeAwaitingCallbacks, so the dispatching
  // thread sees a completely built node.
  while (!s_head.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void ThreadUtility::InvokeAwaitingCallbacks() {
  s_wasDispatched.store(true);
  Node* taken = s_head.exchange(nullptr, std::memory_order_acquire);
  if (!taken) return;
  // The list is newest first; run oldest first.
  std::vector<Node*> order;
  for (Node* n = taken; n; n = n->next) order.push_back(n);
  // Callbacks queued as A, B, C stand in the list as C, B, A, so the reverse walk runs A first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) RunLogged((*it)->callback);
  for (Node* n : order) delete n;
}

void ThreadUtility::ClearAwaitingCallbacks() {
  Node* taken = s_head.exchange(nullptr);
  while (taken) delete std::exchange(taken, taken->next);
}

}  // namespace Vantor
