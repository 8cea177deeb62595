#pragma once
// How designer data (JSON) sets a component field of a given C++ type. Decoding throws
// FieldError with a short description of what was expected; the template loader adds
// the file, object path and field name. Modules add codecs for their own types by
// specialising FieldCodec<T>. This header decodes JSON inline, so only the .cpp files
// that register component types include it (through TypeRegistry.h); other headers that
// need a template reference include TemplateRef.h.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Layers.h"
#include "platform/templates/TemplateRef.h"

namespace Platform {

class SceneObject;
class Component;

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves {"ref": "path"} inside the template being built or checked.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // The object at a slash-separated path below the template's root ("" is the root).
  virtual SceneObject* ResolveObject(const std::string& path) = 0;
  // Component of type check on that object; `accepts` tells whether a component fits.
  virtual Component* ResolveComponent(const std::string& path, bool (*accepts)(const Component*)) = 0;
  virtual bool TemplateExists(const std::string& id) = 0;
};

template <class T, class = void>
struct FieldCodec;  // no codec: the field type cannot come from designer data

namespace detail {
inline const char* JsonKind(const nlohmann::json& j) { return j.type_name(); }
[[noreturn]] inline void Expected(const std::string& what, const nlohmann::json& j) {
  throw FieldError("expected " + what + ", got " + JsonKind(j) + " " + j.dump());
}
inline float Component(const nlohmann::json& j, size_t i, const char* what) {
  if (!j[i].is_number()) Expected(what, j);
  return j[i].get<float>();
}
inline std::string RefPath(const nlohmann::json& j, const char* what) {
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) return j["ref"].get<std::string>();
  Expected(what, j);
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Decode(const nlohmann::json& j, bool& out, RefResolver&) {
    if (!j.is_boolean()) detail::Expected("true or false", j);
    out = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Decode(const nlohmann::json& j, T& out, RefResolver&) {
    if (!j.is_number_integer()) detail::Expected("an integer", j);
    if constexpr (std::is_signed_v<T>) {
      int64_t v = j.get<int64_t>();
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        detail::Expected("an integer in range", j);
      out = static_cast<T>(v);
    } else {
      if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        if (v > std::numeric_limits<T>::max()) detail::Expected("an integer in range", j);
        out = static_cast<T>(v);
      } else {
        detail::Expected("a non-negative integer", j);
      }
    }
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Decode(const nlohmann::json& j, T& out, RefResolver&) {
    if (!j.is_number()) detail::Expected("a number", j);
    out = j.get<T>();
  }
};

// Enumerations are written as their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Decode(const nlohmann::json& j, T& out, RefResolver& r) {
    std::underlying_type_t<T> v{};
    FieldCodec<std::underlying_type_t<T>>::Decode(j, v, r);
    out = static_cast<T>(v);
  }
};

template <>
struct FieldCodec<std::string> {
  static void Decode(const nlohmann::json& j, std::string& out, RefResolver&) {
    if (!j.is_string()) detail::Expected("a string", j);
    out = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vector2> {
  static void Decode(const nlohmann::json& j, Vector2& out, RefResolver&) {
    if (!j.is_array() || j.size() != 2) detail::Expected("[x, y]", j);
    out = {detail::Component(j, 0, "[x, y]"), detail::Component(j, 1, "[x, y]")};
  }
};

template <>
struct FieldCodec<Vector3> {
  static void Decode(const nlohmann::json& j, Vector3& out, RefResolver&) {
    if (!j.is_array() || j.size() != 3) detail::Expected("[x, y, z]", j);
    out = {detail::Component(j, 0, "[x, y, z]"), detail::Component(j, 1, "[x, y, z]"),
           detail::Component(j, 2, "[x, y, z]")};
  }
};

template <>
struct FieldCodec<Vector4> {
  static void Decode(const nlohmann::json& j, Vector4& out, RefResolver&) {
    if (!j.is_array() || j.size() != 4) detail::Expected("[x, y, z, w]", j);
    for (size_t i = 0; i < 4; ++i) out[static_cast<int>(i)] = detail::Component(j, i, "[x, y, z, w]");
  }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
  static void Decode(const nlohmann::json& j, Quaternion& out, RefResolver& r) {
    Vector3 e;
    FieldCodec<Vector3>::Decode(j, e, r);
    out = Quaternion::Euler(e);
  }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void Decode(const nlohmann::json& j, Color& out, RefResolver&);
};

// Layer masks: an integer bit mask or an array of layer names.
template <>
struct FieldCodec<LayerMask> {
  static void Decode(const nlohmann::json& j, LayerMask& out, RefResolver&);
};

template <>
struct FieldCodec<TemplateRef> {
  static void Decode(const nlohmann::json& j, TemplateRef& out, RefResolver& r) {
    if (j.is_null()) {
      out = {};
      return;
    }
    if (!j.is_string()) detail::Expected("a template id", j);
    out.id = j.get<std::string>();
    if (!r.TemplateExists(out.id)) throw FieldError("no template has the id '" + out.id + "'");
  }
};

// Handles to objects and components of the same template: {"ref": "Body/Wheel"}.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Decode(const nlohmann::json& j, Ref<T>& out, RefResolver& r) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    std::string path = detail::RefPath(j, "{\"ref\": \"path/of/object\"} or null");
    if constexpr (std::is_same_v<T, SceneObject>) {
      SceneObject* o = r.ResolveObject(path);
      if (!o) throw FieldError("no object at path '" + path + "' in this template");
      out = o;
    } else {
      Component* c = r.ResolveComponent(path, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
      if (!c) throw FieldError("no fitting component on the object at path '" + path + "'");
      out = static_cast<T*>(c);
    }
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Decode(const nlohmann::json& j, std::vector<T>& out, RefResolver& r) {
    if (!j.is_array()) detail::Expected("an array", j);
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      try {
        FieldCodec<T>::Decode(j[i], item, r);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
      out.push_back(std::move(item));
    }
  }
};

}  // namespace Platform
