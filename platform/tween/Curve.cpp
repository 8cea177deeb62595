/*
 * Stores a curve as time-sorted keys and samples it with cubic Hermite interpolation, converting
 * to and from JSON. The constructor sorts and AddKey inserts in place, so Evaluate can
 * binary-search m_keys without checking the order. FromJson validates each key before handing the
 * list to that constructor, and EvaluateNormalized only rescales its argument before calling
 * Evaluate.
 */
#include "platform/tween/Curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace Platform {

Curve::Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Line(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; slope 0 is used instead and the two keys form a jump.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

void Curve::AddKey(CurveKey key) {
  // upper_bound lands after keys of equal time, matching the stable sort: the newly added key
  // becomes the later side of a jump.
  auto at =
      std::upper_bound(m_keys.begin(), m_keys.end(), key.time, [](float t, const CurveKey& k) { return t < k.time; });
  m_keys.insert(at, key);
}

float Curve::Evaluate(float time) const {
  if (m_keys.empty()) return 0.0f;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  // First key strictly after `time`; the one before it starts the segment.
  auto next =
      std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  // At the time of a jump between the ends, this is the last of the equal keys, so the later value
  // applies from that instant.
  const CurveKey& a = *(next - 1);
  const CurveKey& b = *next;
  float span = b.time - a.time;
  if (!(span > 0.0f)) return b.value;
  // One infinite side is enough to hold a.value; b.value takes over exactly at b.time.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float u = (time - a.time) / span;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor span. Line(0,
  // 0, 2, 4) at time 1 has slope 2 and u = 0.5: 0.125*2*2 + 0.5*4 - 0.125*2*2 = 2.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float Curve::EvaluateNormalized(float t) const {
  if (m_keys.empty()) return 0.0f;
  // Only time is rescaled, not the values; t outside [0, 1] gets the first or last key's value.
  return Evaluate(startTime() + (endTime() - startTime()) * t);
}

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("curve: " + what); }

// Tangents may be "inf" / "-inf": a step, which JSON numbers cannot hold.
float Number(const nlohmann::json& key, size_t index, const char* field, bool required) {
  auto it = key.find(field);
  if (it == key.end()) {
    if (required) Fail("key " + std::to_string(index) + " has no '" + field + "' (expected a number)");
    return 0.0f;
  }
  // Only optional fields, the tangents, may be strings; a time of "inf" fails the number check
  // below.
  if (!required && it->is_string()) {
    if (*it == "inf") return std::numeric_limits<float>::infinity();
    if (*it == "-inf") return -std::numeric_limits<float>::infinity();
  }
  if (!it->is_number())
    Fail("key " + std::to_string(index) + " field '" + field + "' must be a number, got " + it->dump());
  float v = it->get<float>();
  if (!std::isfinite(v)) Fail("key " + std::to_string(index) + " field '" + field + "' must be finite");
  return v;
}

}  // namespace

Curve Curve::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) Fail("expected an object with a 'keys' array, got " + std::string(json.type_name()));
  auto keys = json.find("keys");
  if (keys == json.end() || !keys->is_array()) Fail("expected a 'keys' array");
  std::vector<CurveKey> out;
  out.reserve(keys->size());
  for (size_t i = 0; i < keys->size(); ++i) {
    const nlohmann::json& k = (*keys)[i];
    if (!k.is_object()) Fail("key " + std::to_string(i) + " must be an object, got " + k.dump());
    out.push_back({Number(k, i, "time", true), Number(k, i, "value", true), Number(k, i, "inTangent", false),
                   Number(k, i, "outTangent", false)});
  }
  // The constructor sorts, so keys may come in any order; an empty array gives an empty curve.
  return Curve(std::move(out));
}

nlohmann::json Curve::ToJson() const {
  // The explicit return type lets one lambda yield either a number or a string.
  auto tangent = [](float v) -> nlohmann::json {
    if (std::isfinite(v)) return v;
    return v > 0 ? "inf" : "-inf";
  };
  nlohmann::json keys = nlohmann::json::array();
  for (const CurveKey& k : m_keys)
    keys.push_back({{"time", k.time},
                    {"value", k.value},
                    {"inTangent", tangent(k.inTangent)},
                    {"outTangent", tangent(k.outTangent)}});
  return {{"keys", std::move(keys)}};
}

}  // namespace Platform
