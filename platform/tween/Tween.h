#pragma once
// Handles to running value animations. A handle is weak: once its tween is killed (or
// completed and auto-killed, or its target destroyed, or its world gone) every call on it
// does nothing and the queries read false. Builder calls chain:
//   Tweens::Move(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn);
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"

namespace Platform {

class Trackable;
class TweenManager;

enum class LoopType : unsigned char {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop continues from where the last one ended
};

// How Euler rotation tweens go around.
enum class RotateMode : unsigned char {
  Fast,           // the shortest way to the target orientation
  FastBeyond360,  // the angles exactly as given: +360 on z is a full turn
};

class TweenRef {
 public:
  TweenRef() = default;

  // Alive: not killed and not finished (unless auto-kill was switched off).
  bool IsActive() const;
  // Running: alive, not paused and not complete (a pending delay counts as running).
  bool IsPlaying() const;
  // Finished all its loops (only observable with SetAutoKill(false)).
  bool IsComplete() const;
  // One loop, or all loops (infinite for endless loops); without the delay.
  float Duration(bool includeLoops = true) const;
  // Time played since the start (after the delay), over all loops.
  float Elapsed() const;
  int CompletedLoops() const;

  explicit operator bool() const { return IsActive(); }
  // Same tween (stale handles to different tweens still differ).
  bool operator==(const TweenRef& other) const;

 protected:
  friend class TweenManager;
  friend struct Tweens;
  friend class TweenSequence;

  TweenRef(std::weak_ptr<TweenManager> manager, uint32_t index, uint32_t generation)
      : m_manager(std::move(manager)), m_index(index), m_generation(generation) {}

  enum class Callback : unsigned char { Start, Update, LoopComplete, Complete, Kill };

  void DoSetEase(Ease ease, const EaseParams& params);
  void DoSetEase(Ease ease, int paramCount, float a, float b);
  void DoSetEaseCurve(const Curve& curve);
  void DoSetDelay(float seconds);
  void DoSetLoops(int count, LoopType type);
  void DoSetRelative(bool relative);
  void DoFrom(bool relative);
  void DoSetUnscaledTime(bool unscaled);
  void DoSetAutoKill(bool autoKill);
  void DoSetLink(const Trackable& target);
  void DoSetId(std::string_view id);
  void DoSetCallback(Callback which, std::function<void()> fn);
  void DoKill(bool complete);
  void DoComplete();
  void DoPause();
  void DoPlay();
  void DoRestart(bool includeDelay);

  TweenManager* Manager() const;  // null when the world is gone

  std::weak_ptr<TweenManager> m_manager;
  uint32_t m_index = 0;
  uint32_t m_generation = 0;
};

template <class Self>
class BasicTween : public TweenRef {
 public:
  BasicTween() = default;
  explicit BasicTween(const TweenRef& ref) : TweenRef(ref) {}

  // Easing. For Back the single parameter is the overshoot (default 1.70158), for
  // Elastic the amplitude; Elastic's period defaults to 0.3 (0.45 for InOut).
  Self& SetEase(Ease ease) {
    DoSetEase(ease, 0, 0, 0);
    return Me();
  }
  Self& SetEase(Ease ease, float overshootOrAmplitude) {
    DoSetEase(ease, 1, overshootOrAmplitude, 0);
    return Me();
  }
  Self& SetEase(Ease ease, float amplitude, float period) {
    DoSetEase(ease, 2, amplitude, period);
    return Me();
  }
  Self& SetEase(Ease ease, const EaseParams& params) {
    DoSetEase(ease, params);
    return Me();
  }
  // A designer curve as the ease: its time span is mapped onto the tween's duration.
  Self& SetEase(const Curve& curve) {
    DoSetEaseCurve(curve);
    return Me();
  }

  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return Me();
  }
  // `count` plays in total; -1 loops until killed.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    DoSetLoops(count, type);
    return Me();
  }
  // The end value is an offset from the value when the tween starts.
  Self& SetRelative(bool relative = true) {
    DoSetRelative(relative);
    return Me();
  }
  // Plays from the given end value (or current + it, when relative) back to the current
  // value; the value jumps to that start at once.
  Self& From(bool relative = false) {
    DoFrom(relative);
    return Me();
  }
  // Runs on real frame time, untouched by the time scale (menus during a pause).
  Self& SetUnscaledTime(bool unscaled = true) {
    DoSetUnscaledTime(unscaled);
    return Me();
  }
  // On by default: a finished tween is killed and its handle goes stale.
  Self& SetAutoKill(bool autoKill) {
    DoSetAutoKill(autoKill);
    return Me();
  }
  // Binds the tween's life to an object or component: when that is destroyed the tween is
  // killed without any callback; Tweens::Kill(target) finds it.
  Self& SetLink(const Trackable& target) {
    DoSetLink(target);
    return Me();
  }
  Self& SetId(std::string_view id) {
    DoSetId(id);
    return Me();
  }

  Self& OnStart(std::function<void()> fn) {
    DoSetCallback(Callback::Start, std::move(fn));
    return Me();
  }
  Self& OnUpdate(std::function<void()> fn) {
    DoSetCallback(Callback::Update, std::move(fn));
    return Me();
  }
  Self& OnLoopComplete(std::function<void()> fn) {
    DoSetCallback(Callback::LoopComplete, std::move(fn));
    return Me();
  }
  Self& OnComplete(std::function<void()> fn) {
    DoSetCallback(Callback::Complete, std::move(fn));
    return Me();
  }
  Self& OnKill(std::function<void()> fn) {
    DoSetCallback(Callback::Kill, std::move(fn));
    return Me();
  }

  // Stops it where it is (OnKill fires); with `complete` it first jumps to the end.
  Self& Kill(bool complete = false) {
    DoKill(complete);
    return Me();
  }
  // Jumps to the end and fires the completion (for endless loops: the end of this loop).
  Self& Complete() {
    DoComplete();
    return Me();
  }
  Self& Pause() {
    DoPause();
    return Me();
  }
  Self& Play() {
    DoPlay();
    return Me();
  }
  // Back to the start value and playing again; OnStart fires again.
  Self& Restart(bool includeDelay = true) {
    DoRestart(includeDelay);
    return Me();
  }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

class Tween final : public BasicTween<Tween> {
 public:
  Tween() = default;
  Tween(const TweenRef& ref) : BasicTween(ref) {}
};

// A timeline of tweens and callbacks that plays, loops, pauses and dies as one tween.
// Tweens added to it are driven by it: their own delay becomes part of their place, and
// they cannot be paused or completed on their own any more. Build it before it starts
// (in the frame it was created). The timeline itself plays linearly (its ease is not
// used); Incremental loops replay it like Restart; Yoyo plays it backwards, where its
// callbacks stay quiet.
class TweenSequence final : public BasicTween<TweenSequence> {
 public:
  TweenSequence() = default;
  explicit TweenSequence(const TweenRef& ref) : BasicTween(ref) {}

  // At the current end of the sequence.
  TweenSequence& Append(const TweenRef& tween);
  // Starting together with the tween added before it.
  TweenSequence& Join(const TweenRef& tween);
  TweenSequence& Insert(float atSeconds, const TweenRef& tween);
  TweenSequence& AppendInterval(float seconds);
  // Pushes everything added so far later by `seconds`.
  TweenSequence& PrependInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> fn);
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

}  // namespace Platform
