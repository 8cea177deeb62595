#pragma once
// Hands callbacks from worker threads to the main thread: callers queue them, the
// framework runs the queue once per frame (after the frame step). The program never
// records its main thread, so every callback waits for the next dispatch, also one
// queued from the main thread; once a thread is recorded, its own calls run at once.
#include <atomic>
#include <functional>
#include <thread>

namespace Vantor {

class ThreadUtility {
 public:
  using Callback = std::function<void()>;

  static void SetMainThreadId();
  // Back to no recorded main thread, and never dispatched (tests).
  static void ResetMainThread();
  static bool IsMainThread();
  static bool WasDispatched() { return s_wasDispatched.load(); }

  // On the recorded main thread runs the callback at once; elsewhere queues it for the
  // next dispatch. An empty callback is ignored. Safe from any thread (lock-free).
  static void ExecuteOnMainThread(Callback callback);
  // Runs what was queued before this call, in queue order; callbacks queued meanwhile
  // wait for the next dispatch. A callback that throws is logged at Error and the others
  // still run.
  static void InvokeAwaitingCallbacks();
  // Drops whatever waits (tests).
  static void ClearAwaitingCallbacks();

 private:
  struct Node {
    Callback callback;
    Node* next;
  };
  static inline std::atomic<Node*> s_head{nullptr};  // newest first
  static inline std::atomic<bool> s_wasDispatched{false};
  static inline std::atomic<std::thread::id> s_mainThreadId{};
};

}  // namespace Vantor
