#pragma once
// Named object layers (0..31) and masks of them. Names come from designer data
// (data/layers.json); layer 0 is always "Default".
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

struct LayerMask {
  uint32_t value = 0;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t v) : value(v) {}
  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
  // Mask of the named layers; unknown names are ignored.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

struct Layers {
  static constexpr int Count = 32;
  static void Define(int index, std::string name);
  static void Reset();  // only "Default" remains
  // -1 when no layer has the name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int index);
};

}  // namespace Platform
