/*
 * Decodes colours, written as a number array or a hex string, and layer masks, written as an
 * integer or a list of names. The output is assigned once the whole value is accepted, so a thrown
 * FieldError leaves the old value in place.
 */
#include "platform/templates/FieldCodec.h"

namespace Platform {

void FieldCodec<Color>::Decode(const nlohmann::json& j, Color& out, RefResolver&) {
  const char* expected = "[r, g, b(, a)] in 0..1 or \"#RRGGBB(AA)\"";
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') detail::Expected(expected, j);
    auto hex = [&](size_t at) {
      try {
        return static_cast<uint8_t>(std::stoul(s.substr(at, 2), nullptr, 16));
      } catch (...) {
        detail::Expected(expected, j);
      }
    };
    // "#FF8000" gives 255, 128, 0, and alpha 255 because the short form has none.
    out = Color::FromBytes(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) detail::Expected(expected, j);
  out = {detail::Component(j, 0, expected), detail::Component(j, 1, expected), detail::Component(j, 2, expected),
         j.size() == 4 ? detail::Component(j, 3, expected) : 1.0f};
}

void FieldCodec<LayerMask>::Decode(const nlohmann::json& j, LayerMask& out, RefResolver&) {
  if (j.is_number_unsigned()) {
    out = LayerMask(static_cast<uint32_t>(j.get<uint64_t>()));
    return;
  }
  // Negative integers also land here and are rejected.
  if (!j.is_array()) detail::Expected("a bit mask or an array of layer names", j);
  uint32_t mask = 0;
  for (auto& n : j) {
    if (!n.is_string()) detail::Expected("an array of layer names", j);
    int layer = Layers::NameToLayer(n.get<std::string>());
    if (layer < 0) throw FieldError("no layer is named '" + n.get<std::string>() + "'");
    // Names on layers 0 and 3 give 1 | 8 = 9; an empty array gives 0.
    mask |= 1u << layer;
  }
  out = LayerMask(mask);
}

}  // namespace Platform
