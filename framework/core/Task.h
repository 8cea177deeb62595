#pragma once
// Awaitable results of the framework's asynchronous operations. A Task<T> completes once,
// with a value or an exception; continuations run on the thread that completes it (the
// main thread: completions arrive through frame-boundary callbacks). Coroutines return
// Task<T> and co_await other tasks:
//
//   Task<int> Twice(Task<int> t) { co_return 2 * co_await t; }
//
// A coroutine starts at once and runs until its first await of an unfinished task.
// TaskCompletionSource<T> completes a task from a callback.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vantor {

struct Unit {};

namespace detail {
template <class T>
struct TaskState {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  std::vector<std::function<void()>> continuations;

  void Finish() {
    done = true;
    auto run = std::move(continuations);
    continuations.clear();
    for (auto& c : run) c();
  }
};
}  // namespace detail

template <class T = Unit>
class Task {
 public:
  using State = detail::TaskState<T>;

  Task() : m_state(std::make_shared<State>()) {}
  explicit Task(std::shared_ptr<State> state) : m_state(std::move(state)) {}

  static Task FromResult(T value) {
    auto s = std::make_shared<State>();
    s->value = std::move(value);
    s->done = true;
    return Task(s);
  }
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<State>();
    s->error = std::move(e);
    s->done = true;
    return Task(s);
  }

  bool IsCompleted() const { return m_state->done; }
  bool IsFaulted() const { return m_state->done && m_state->error; }
  // The value; rethrows the task's exception. Only once completed.
  const T& Result() const {
    if (!m_state->done) throw std::logic_error("task has not completed");
    if (m_state->error) std::rethrow_exception(m_state->error);
    return *m_state->value;
  }
  std::exception_ptr Exception() const { return m_state->error; }

  // Runs `f(task)` when complete (at once when it already is).
  void OnCompleted(std::function<void(const Task&)> f) const {
    if (m_state->done) {
      f(*this);
      return;
    }
    m_state->continuations.push_back([s = m_state, f = std::move(f)] { f(Task(s)); });
  }

  // --- coroutine support ---
  struct promise_type {
    std::shared_ptr<State> state = std::make_shared<State>();
    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_value(T v) {
      auto s = state;
      s->value = std::move(v);
      s->Finish();
    }
    void unhandled_exception() {
      auto s = state;
      s->error = std::current_exception();
      s->Finish();
    }
  };

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) {
      state->continuations.push_back([h] { h.resume(); });
    }
    T await_resume() {
      if (state->error) std::rethrow_exception(state->error);
      return *state->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{m_state}; }

 private:
  std::shared_ptr<State> m_state;
};

template <class T = Unit>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : m_state(std::make_shared<detail::TaskState<T>>()) {}
  Task<T> task() const { return Task<T>(m_state); }
  bool IsCompleted() const { return m_state->done; }
  // Only the first completion counts; later ones return false.
  bool TrySetResult(T value) {
    auto state = m_state;  // a continuation may drop this source
    if (state->done) return false;
    state->value = std::move(value);
    state->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    auto state = m_state;
    if (state->done) return false;
    state->error = std::move(e);
    state->Finish();
    return true;
  }

 private:
  std::shared_ptr<detail::TaskState<T>> m_state;
};

}  // namespace Vantor
