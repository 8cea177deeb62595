/*
 * Maps layer numbers to names in one process-wide table and builds masks from those names.
 */
#include "platform/runtime/Layers.h"

namespace Platform {

namespace {
std::array<std::string, Layers::Count>& Names() {
  static std::array<std::string, Layers::Count> names = [] {
    std::array<std::string, Layers::Count> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

void Layers::Define(int index, std::string name) {
  if (index >= 0 && index < Count) Names()[index] = std::move(name);
}

void Layers::Reset() {
  for (auto& n : Names()) n.clear();
  Names()[0] = "Default";
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < Count; ++i)
    if (Names()[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int index) {
  static const std::string none;
  // Refers to the live table entry, so a later Define or Reset changes the text seen.
  return index >= 0 && index < Count ? Names()[index] : none;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t v = 0;
  // Layers 0 and 3 give 1 | 8 = 9.
  for (auto n : names)
    if (int l = Layers::NameToLayer(n); l >= 0) v |= 1u << l;
  return LayerMask(v);
}

}  // namespace Platform
