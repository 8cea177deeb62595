#pragma once
// How the tweenable value types travel through the manager: every one fits in four
// floats, so a tween stores its start and end without knowing the type.
#include <functional>
#include <type_traits>
#include <variant>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(T)>;

namespace TweenDetail {

struct Value4 {
  float v[4] = {0, 0, 0, 0};
};

enum class ValueKind : unsigned char { None, Float, Vector2, Vector3, Color, Quaternion };

template <class T>
struct Traits;
template <>
struct Traits<float> {
  static constexpr ValueKind kind = ValueKind::Float;
  static Value4 Pack(float f) { return {{f, 0, 0, 0}}; }
  static float Unpack(const Value4& p) { return p.v[0]; }
};
template <>
struct Traits<Vector2> {
  static constexpr ValueKind kind = ValueKind::Vector2;
  static Value4 Pack(Vector2 a) { return {{a.x, a.y, 0, 0}}; }
  static Vector2 Unpack(const Value4& p) { return {p.v[0], p.v[1]}; }
};
template <>
struct Traits<Vector3> {
  static constexpr ValueKind kind = ValueKind::Vector3;
  static Value4 Pack(Vector3 a) { return {{a.x, a.y, a.z, 0}}; }
  static Vector3 Unpack(const Value4& p) { return {p.v[0], p.v[1], p.v[2]}; }
};
template <>
struct Traits<Color> {
  static constexpr ValueKind kind = ValueKind::Color;
  static Value4 Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }
  static Color Unpack(const Value4& p) { return {p.v[0], p.v[1], p.v[2], p.v[3]}; }
};
template <>
struct Traits<Quaternion> {
  static constexpr ValueKind kind = ValueKind::Quaternion;
  static Value4 Pack(Quaternion q) { return {{q.x, q.y, q.z, q.w}}; }
  static Quaternion Unpack(const Value4& p) { return {p.v[0], p.v[1], p.v[2], p.v[3]}; }
};

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color> ||
    std::is_same_v<T, Quaternion>;

// A getter/setter pair of one value type; the getter may be empty when the start is given.
template <class T>
struct Access {
  TweenGetter<T> get;
  TweenSetter<T> set;
};
using AnyAccess =
    std::variant<std::monostate, Access<float>, Access<Vector2>, Access<Vector3>, Access<Color>, Access<Quaternion>>;

// Arithmetic on packed values. Rotations compose instead of adding, so that
// Add(a, Sub(b, a)) == b holds for every kind.
Value4 Lerp(ValueKind kind, const Value4& a, const Value4& b, float t);
Value4 Add(ValueKind kind, const Value4& a, const Value4& delta);
Value4 Sub(ValueKind kind, const Value4& b, const Value4& a);

}  // namespace TweenDetail
}  // namespace Platform
