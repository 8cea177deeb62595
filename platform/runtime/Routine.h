#pragma once
// Timed sequences: C++20 coroutines that a component starts and the frame loop resumes.
//
//   Routine Blink(Renderer& r) {
//     for (;;) { r.SetVisible(!r.visible()); co_await Wait::Seconds(0.5f); }
//   }
//   StartRoutine(Blink(renderer));
//
// Starting a routine runs it synchronously up to its first wait. `co_await` of another
// Routine runs that one to completion (synchronously up to its first wait) before
// continuing. Routines stop when their owner is disabled or destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace Platform {

struct WaitInstruction {
  enum class Kind : uint8_t { Frames, Seconds, RealSeconds, EndOfFrame, Until, PhysicsStep };
  Kind kind = Kind::Frames;
  int frames = 1;
  double seconds = 0.0;
  std::function<bool()> condition;
};

namespace Wait {
// Resumes after `count` frame steps (1 = next frame).
inline WaitInstruction Frames(int count = 1) { return {WaitInstruction::Kind::Frames, count < 1 ? 1 : count, 0, {}}; }
inline WaitInstruction NextFrame() { return Frames(1); }
// Seconds of scaled game time.
inline WaitInstruction Seconds(double s) { return {WaitInstruction::Kind::Seconds, 0, s, {}}; }
// Seconds of unscaled, real time (unaffected by the time scale).
inline WaitInstruction RealSeconds(double s) { return {WaitInstruction::Kind::RealSeconds, 0, s, {}}; }
// After the late step and rendering of the current frame.
inline WaitInstruction EndOfFrame() { return {WaitInstruction::Kind::EndOfFrame, 0, 0, {}}; }
// Checked once per frame from the next frame on; resumes when the condition holds.
inline WaitInstruction Until(std::function<bool()> condition) {
  return {WaitInstruction::Kind::Until, 0, 0, std::move(condition)};
}
inline WaitInstruction While(std::function<bool()> condition) {
  return Until([c = std::move(condition)] { return !c(); });
}
// After the next physics step.
inline WaitInstruction PhysicsStep() { return {WaitInstruction::Kind::PhysicsStep, 0, 0, {}}; }
}  // namespace Wait

class Routine;

struct RoutinePromise {
  using Handle = std::coroutine_handle<RoutinePromise>;

  WaitInstruction wait;
  double resumeAt = 0.0;
  int64_t resumeFrame = 0;
  Handle child;                    // the nested routine this one awaits
  std::coroutine_handle<> parent;  // who continues when this one ends

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto p = h.promise().parent;
      return p ? p : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) const noexcept {}
    void await_resume() const noexcept {}
  };
  // By reference: GCC 12 destroys a by-value parameter of await_transform a second time
  // when the awaited temporary holds captures (a shared_ptr in a Wait::Until condition).
  WaitAwaiter await_transform(const WaitInstruction& instruction);

  struct NestedAwaiter;
  NestedAwaiter await_transform(Routine&& nested);
};

class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = RoutinePromise::Handle;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool done() const { return !m_handle || m_handle.done(); }
  Handle handle() const { return m_handle; }
  // The innermost routine currently waiting (this one unless it awaits a nested one).
  Handle innermost() const {
    Handle h = m_handle;
    while (h && h.promise().child) h = h.promise().child;
    return h;
  }

 private:
  void Reset() {
    if (m_handle) std::exchange(m_handle, {}).destroy();
  }
  Handle m_handle;
};

struct RoutinePromise::NestedAwaiter {
  RoutinePromise& promise;
  Routine nested;
  bool await_ready() const noexcept { return nested.done(); }
  std::coroutine_handle<> await_suspend(Handle self) noexcept {
    nested.handle().promise().parent = self;
    promise.child = nested.handle();
    return nested.handle();
  }
  void await_resume() noexcept { promise.child = {}; }
};

inline Routine RoutinePromise::get_return_object() { return Routine(Handle::from_promise(*this)); }
inline RoutinePromise::NestedAwaiter RoutinePromise::await_transform(Routine&& nested) {
  return {*this, std::move(nested)};
}

// Identifies a started routine; stays harmless after the routine ended.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Platform
