#pragma once
// Value animations of the current world, as game code starts them:
//   Tweens::To(getter, setter, 1.0f, 0.4f).SetEase(Ease::OutBack).OnComplete(fn);
//   Tweens::Move(transform, {0, 2, 0}, 0.5f);
//   Tweens::Sequence().Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1.0f, 0.1f));
//   Tweens::PunchScale(transform, Vector3::one() * 0.125f, 0.3f, 7, 1.0f);
// Transform tweens die with the transform's object; other tweens die with whatever they
// were linked to (SetLink). Tweens start on the frame after creation's update pass at
// the latest, with the delay first; the default ease is OutQuad (Linear for punch, shake
// and sequences).
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenValue.h"

namespace Platform {

class Trackable;
class Transform;

struct Tweens {
  // --- Any value through a getter and a setter (float, Vector2, Vector3, Color, Quaternion).
  // The start is read when the tween starts (after its delay).
  template <class T>
  static Tween To(std::type_identity_t<TweenGetter<T>> getter, std::type_identity_t<TweenSetter<T>> setter, T end,
                  float duration) {
    static_assert(TweenDetail::kTweenable<T>, "tweens animate float, Vector2, Vector3, Color or Quaternion");
    return MakeCustom<T>(TweenDetail::Access<T>{std::move(getter), std::move(setter)}, end, duration);
  }
  // From a given start to an end, only written through the setter.
  template <class T>
  static Tween Value(T from, T to, float duration, std::type_identity_t<TweenSetter<T>> setter) {
    static_assert(TweenDetail::kTweenable<T>, "tweens animate float, Vector2, Vector3, Color or Quaternion");
    Tween t = MakeCustom<T>(TweenDetail::Access<T>{nullptr, std::move(setter)}, to, duration);
    SetFixedStart(t, TweenDetail::Traits<T>::Pack(from));
    return t;
  }
  // Alpha of anything: a float alpha, or the alpha channel of a colour (the rest of the
  // colour is read again at every step, so other changes to it are kept).
  static Tween Fade(TweenGetter<float> getter, TweenSetter<float> setter, float alpha, float duration);
  static Tween Fade(TweenGetter<Color> getter, TweenSetter<Color> setter, float alpha, float duration);
  static Tween Colour(TweenGetter<Color> getter, TweenSetter<Color> setter, Color end, float duration);

  // --- Transforms.
  static Tween Move(Transform& transform, Vector3 end, float duration);
  static Tween MoveLocal(Transform& transform, Vector3 end, float duration);
  static Tween MoveX(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 0, end, duration, false);
  }
  static Tween MoveY(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 1, end, duration, false);
  }
  static Tween MoveZ(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 2, end, duration, false);
  }
  static Tween MoveLocalX(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 0, end, duration, true);
  }
  static Tween MoveLocalY(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 1, end, duration, true);
  }
  static Tween MoveLocalZ(Transform& transform, float end, float duration) {
    return MoveAxis(transform, 2, end, duration, true);
  }
  // Euler angles in degrees.
  static Tween Rotate(Transform& transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween RotateLocal(Transform& transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Rotate(Transform& transform, Quaternion end, float duration);
  static Tween RotateLocal(Transform& transform, Quaternion end, float duration);
  // Local scale.
  static Tween Scale(Transform& transform, Vector3 end, float duration);
  static Tween Scale(Transform& transform, float uniform, float duration) {
    return Scale(transform, Vector3(uniform, uniform, uniform), duration);
  }

  // --- Punch: a kick by `punch` that springs back to rest. `vibrato`: oscillations per
  // second; `elasticity` in [0, 1]: how far it swings past rest (larger values count as 1).
  // Rotation punches are Euler degrees, all in local space.
  static Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f);
  static Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f);
  static Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);

  // --- Shake: random jolts of up to `strength` per axis, `vibrato` per second, each turned
  // by up to `randomness` degrees from straight back; Platform::Random makes seeded runs
  // repeat. Ends at rest.
  static Tween ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true) {
    return ShakePosition(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
  }
  static Tween ShakeRotation(Transform& transform, float duration, float strength = 90.0f, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true) {
    return ShakeRotation(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
  }
  static Tween ShakeScale(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true) {
    return ShakeScale(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
  }

  // --- Timelines and timers.
  static TweenSequence Sequence();
  // Calls `fn` after `seconds` (scaled time unless SetUnscaledTime).
  static Tween DelayedCall(float seconds, std::function<void()> fn);

  // --- Control by target or id (see TweenManager); each returns how many it touched.
  static int Kill(const Trackable& target, bool complete = false) { return Manager().Kill(target, complete); }
  static int Kill(const Transform& transform, bool complete = false);
  static int Kill(std::string_view id, bool complete = false) { return Manager().Kill(id, complete); }
  static int KillAll(bool complete = false) { return Manager().KillAll(complete); }
  static int Complete(const Trackable& target) { return Manager().Complete(target); }
  static int Complete(const Transform& transform);
  static int Complete(std::string_view id) { return Manager().Complete(id); }
  static int Pause(const Trackable& target) { return Manager().Pause(target); }
  static int Pause(std::string_view id) { return Manager().Pause(id); }
  static int Play(const Trackable& target) { return Manager().Play(target); }
  static int Play(std::string_view id) { return Manager().Play(id); }
  static bool IsTweening(const Trackable& target) { return Manager().IsTweening(target); }
  static bool IsTweening(const Transform& transform);
  static size_t ActiveCount() { return Manager().activeCount(); }

  // The current world's manager.
  static TweenManager& Manager();

 private:
  template <class T>
  static Tween MakeCustom(TweenDetail::Access<T> access, T end, float duration) {
    TweenManager& m = Manager();
    Tween t = m.Create(TweenManager::Kind::Value, duration);
    TweenManager::Slot& s = m.At(t.m_index);
    s.valueKind = TweenDetail::Traits<T>::kind;
    s.channel = TweenManager::Channel::Custom;
    s.access = std::move(access);
    s.target = TweenDetail::Traits<T>::Pack(end);
    return t;
  }
  static void SetFixedStart(const Tween& tween, const TweenDetail::Value4& start);
  static Tween MoveAxis(Transform& transform, int axis, float end, float duration, bool local);
  static Tween MakeTransform(TweenManager::Kind kind, Transform& transform, float duration,
                             TweenManager::Channel channel, TweenDetail::ValueKind valueKind,
                             const TweenDetail::Value4& target);
  static Tween MakePunch(Transform& transform, TweenManager::Channel channel, Vector3 punch, float duration,
                         int vibrato, float elasticity);
  static Tween MakeShake(Transform& transform, TweenManager::Channel channel, float duration, Vector3 strength,
                         int vibrato, float randomness, bool fadeOut);
};

}  // namespace Platform
