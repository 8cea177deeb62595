#pragma once
// Designer data for the tween types: component fields of type Ease ("OutBack", or the
// enumerator's number) and Curve (see Curve.h). Include this where a component type with
// such fields is registered, so the named form is the one in use.
#include <string>

#include "platform/templates/FieldCodec.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"

namespace Platform {

template <>
struct FieldCodec<Ease> {
  static void Decode(const nlohmann::json& j, Ease& out, RefResolver&) {
    if (j.is_string()) {
      if (auto ease = Easing::Parse(j.get<std::string>())) {
        out = *ease;
        return;
      }
    } else if (j.is_number_integer()) {
      int64_t v = j.get<int64_t>();
      if (v >= 0 && v < kEaseCount) {
        out = static_cast<Ease>(v);
        return;
      }
    }
    detail::Expected("an ease name such as \"OutQuad\" or \"InOutBack\"", j);
  }
};

template <>
struct FieldCodec<Curve> {
  static void Decode(const nlohmann::json& j, Curve& out, RefResolver&) {
    try {
      out = Curve::FromJson(j);
    } catch (const std::invalid_argument& e) {
      throw FieldError(e.what());
    }
  }
};

}  // namespace Platform
