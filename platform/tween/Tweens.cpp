/*
 * Turns each animation request into a filled-in slot of the current world's TweenManager and hands
 * back a Tween handle for chaining. The factories share one order: Create makes the slot,
 * At(m_index) reaches it, and the fields for channel, value kind and target are written before the
 * handle is returned. Transform tweens go through MakeTransform, on which punches and shakes build
 * by adding their strength and vibrato. The control calls at the end swap a transform for its
 * scene object and pass that on.
 */
#include "platform/tween/Tweens.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "platform/tween/Vibration.h"

namespace Platform {

using Channel = TweenManager::Channel;
using Kind = TweenManager::Kind;
using TweenDetail::Traits;
using TweenDetail::Value4;
using TweenDetail::ValueKind;

// Looked up again on each call, so a request acts on whichever world is current at that moment.
// Factories that call this a second time to reach their slot by index rely on the world staying
// the same in between.
TweenManager& Tweens::Manager() { return TweenManager::Of(World::Current()); }

// Value() calls this right after creating a tween with an empty getter, since the start then has
// to come from here. A handle that no longer resolves is ignored.
void Tweens::SetFixedStart(const Tween& tween, const Value4& start) {
  if (TweenManager::Slot* s = Manager().Resolve(tween)) s->start = start;
}

// --- Generic values --------------------------------------------------------------------

Tween Tweens::Fade(TweenGetter<float> getter, TweenSetter<float> setter, float alpha, float duration) {
  return To<float>(std::move(getter), std::move(setter), alpha, duration);
}

Tween Tweens::Fade(TweenGetter<Color> getter, TweenSetter<Color> setter, float alpha, float duration) {
  // Reads the colour at every step so that only its alpha is animated.
  auto get = [getter] { return getter ? getter().a : 0.0f; };
  // The getter is copied into both lambdas because each step needs it again, while the setter is
  // moved into this one alone. With a current colour of (0.2, 0.4, 0.6, 1) and a stepped alpha of
  // 0.5, the setter receives (0.2, 0.4, 0.6, 0.5). Without a getter the alpha starts at 0 and the
  // colour written is white. The float tween always sees non-empty functions, so the emptiness
  // checks have to sit inside the lambdas.
  auto set = [getter, setter = std::move(setter)](float a) {
    if (!setter) return;
    Color c = getter ? getter() : Color::white();
    c.a = a;
    setter(c);
  };
  return To<float>(std::move(get), std::move(set), alpha, duration);
}

Tween Tweens::Colour(TweenGetter<Color> getter, TweenSetter<Color> setter, Color end, float duration) {
  return To<Color>(std::move(getter), std::move(setter), end, duration);
}

// --- Transforms --------------------------------------------------------------------------

Tween Tweens::MakeTransform(Kind kind, Transform& transform, float duration, Channel channel, ValueKind valueKind,
                            const Value4& target) {
  TweenManager& m = Manager();
  Tween t = m.Create(kind, duration);
  TweenManager::Slot& s = m.At(t.m_index);
  // A tween that writes into a transform lives exactly as long as the transform's object.
  SceneObject& owner = transform.sceneObject();
  s.channelToken = owner.lifeToken();
  // The cast picks the object's Trackable base, whose address can differ from that of the
  // SceneObject itself; the key must be that base address to match a target passed as a Trackable.
  s.channelKey = static_cast<const Trackable*>(&owner);
  s.transform = &transform;
  s.channel = channel;
  s.valueKind = valueKind;
  s.target = target;
  return t;
}

Tween Tweens::Move(Transform& transform, Vector3 end, float duration) {
  return MakeTransform(Kind::Value, transform, duration, Channel::Position, ValueKind::Vector3,
                       Traits<Vector3>::Pack(end));
}

Tween Tweens::MoveLocal(Transform& transform, Vector3 end, float duration) {
  return MakeTransform(Kind::Value, transform, duration, Channel::LocalPosition, ValueKind::Vector3,
                       Traits<Vector3>::Pack(end));
}

// The end value is packed as a single float, so it sits in v[0] whichever axis is meant, and only
// the slot's axis (0 = x, 1 = y, 2 = z) tells them apart. MoveY to 2 stores target {2, 0, 0, 0}
// with axis 1.
Tween Tweens::MoveAxis(Transform& transform, int axis, float end, float duration, bool local) {
  Tween t = MakeTransform(Kind::Value, transform, duration, local ? Channel::LocalPositionAxis : Channel::PositionAxis,
                          ValueKind::Float, Traits<float>::Pack(end));
  Manager().At(t.m_index).axis = axis;
  return t;
}

// The angles are stored as three plain numbers, not as a quaternion, so a target of 360 degrees
// stays distinct from 0. The quaternion overload can't keep that difference, and therefore takes
// no RotateMode.
Tween Tweens::Rotate(Transform& transform, Vector3 euler, float duration, RotateMode mode) {
  Tween t =
      MakeTransform(Kind::Value, transform, duration, Channel::Euler, ValueKind::Vector3, Traits<Vector3>::Pack(euler));
  Manager().At(t.m_index).rotateMode = mode;
  return t;
}

Tween Tweens::RotateLocal(Transform& transform, Vector3 euler, float duration, RotateMode mode) {
  Tween t = MakeTransform(Kind::Value, transform, duration, Channel::LocalEuler, ValueKind::Vector3,
                          Traits<Vector3>::Pack(euler));
  Manager().At(t.m_index).rotateMode = mode;
  return t;
}

Tween Tweens::Rotate(Transform& transform, Quaternion end, float duration) {
  return MakeTransform(Kind::Value, transform, duration, Channel::Rotation, ValueKind::Quaternion,
                       Traits<Quaternion>::Pack(end));
}

Tween Tweens::RotateLocal(Transform& transform, Quaternion end, float duration) {
  return MakeTransform(Kind::Value, transform, duration, Channel::LocalRotation, ValueKind::Quaternion,
                       Traits<Quaternion>::Pack(end));
}

Tween Tweens::Scale(Transform& transform, Vector3 end, float duration) {
  return MakeTransform(Kind::Value, transform, duration, Channel::LocalScale, ValueKind::Vector3,
                       Traits<Vector3>::Pack(end));
}

// --- Punch and shake -----------------------------------------------------------------------

Tween Tweens::MakePunch(Transform& transform, Channel channel, Vector3 punch, float duration, int vibrato,
                        float elasticity) {
  // Rotation is written as a quaternion even though the punch itself arrives as Euler degrees in
  // `amount`; position and scale use vectors for both. The target stays all zeros because a punch
  // has no end value of its own.
  ValueKind kind = channel == Channel::LocalRotation ? ValueKind::Quaternion : ValueKind::Vector3;
  Tween t = MakeTransform(Kind::Punch, transform, duration, channel, kind, {});
  TweenManager::Slot& s = Manager().At(t.m_index);
  s.amount = punch;
  s.vibrato = static_cast<float>(vibrato);
  // Clamped here so that the slot holds a value in [0, 1]: 3 is stored as 1, and -1 as 0.
  s.elasticity = Math::Clamp01(elasticity);
  return t;
}

Tween Tweens::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(transform, Channel::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(transform, Channel::LocalRotation, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(transform, Channel::LocalScale, punch, duration, vibrato, elasticity);
}

// Same channel and value kind rules as MakePunch, but the slot also gets its finished list of
// waypoints. These are laid out for the slot's duration, vibrato, strength, randomness and fade as
// they are at creation, so changing one of those fields later does not reshape the path.
Tween Tweens::MakeShake(Transform& transform, Channel channel, float duration, Vector3 strength, int vibrato,
                        float randomness, bool fadeOut) {
  ValueKind kind = channel == Channel::LocalRotation ? ValueKind::Quaternion : ValueKind::Vector3;
  Tween t = MakeTransform(Kind::Shake, transform, duration, channel, kind, {});
  TweenManager::Slot& s = Manager().At(t.m_index);
  s.amount = strength;
  s.vibrato = static_cast<float>(vibrato);
  // The path is drawn now, so the random numbers used depend only on creation order.
  Vibration::BuildShakePoints(s.points, s.duration, strength, s.vibrato, randomness, fadeOut);
  return t;
}

Tween Tweens::ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  return MakeShake(transform, Channel::LocalPosition, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  return MakeShake(transform, Channel::LocalRotation, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  return MakeShake(transform, Channel::LocalScale, duration, strength, vibrato, randomness, fadeOut);
}

// --- Timelines ------------------------------------------------------------------------------

TweenSequence Tweens::Sequence() { return TweenSequence(Manager().Create(Kind::Sequence, 0.0f)); }

// The tween itself has zero length and no value to write; the whole wait is in its delay, and
// completion carries the callback. The returned handle can still be used to cancel or pause the
// wait.
Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  Tween t = Manager().Create(Kind::Empty, 0.0f);
  t.SetDelay(seconds).OnComplete(std::move(fn));
  return t;
}

// --- Control by transform -------------------------------------------------------------------

int Tweens::Kill(const Transform& transform, bool complete) { return Kill(transform.sceneObject(), complete); }
// Like Kill and IsTweening beside it, this picks the Trackable overload through the scene object,
// the same key that MakeTransform stores.
int Tweens::Complete(const Transform& transform) { return Complete(transform.sceneObject()); }
bool Tweens::IsTweening(const Transform& transform) { return IsTweening(transform.sceneObject()); }

}  // namespace Platform
