#pragma once
// Designer curves: keys of (time, value, in-tangent, out-tangent) joined by cubic Hermite
// segments, held flat before the first key and after the last. A curve can serve as the
// ease of a tween; designer data stores it as JSON:
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
// (tangents may be left out and then are 0; "inf" / "-inf" make a step).
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace Platform {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
  bool operator==(const CurveKey&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys are kept in time order; keys with equal times keep their given order (a jump).
  explicit Curve(std::vector<CurveKey> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static Curve Line(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: the usual designer "ease in and out".
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  const std::vector<CurveKey>& keys() const { return m_keys; }
  bool empty() const { return m_keys.empty(); }
  void AddKey(CurveKey key);
  float startTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
  float endTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

  // Value at `time`; 0 for a curve without keys. An infinite tangent makes the segment a
  // step that holds the earlier key's value.
  float Evaluate(float time) const;
  // The curve over its own time span mapped onto [0, 1]: how a tween uses it as an ease.
  float EvaluateNormalized(float t) const;

  // Throws std::invalid_argument naming the key and field that is wrong.
  static Curve FromJson(const nlohmann::json& json);
  nlohmann::json ToJson() const;

  bool operator==(const Curve&) const = default;

 private:
  std::vector<CurveKey> m_keys;
};

}  // namespace Platform
