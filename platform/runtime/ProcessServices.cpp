#include "platform/runtime/ProcessServices.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

struct Slot {
  std::type_index type;
  std::string name;
  void* service;
  std::shared_ptr<void> owned;  // empty for lent services
};

// Function-local: services may be asked for while other statics are being made.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}

struct Reset {
  std::string name;
  void (*reset)();
};
std::vector<Reset>& Resets() {
  static std::vector<Reset> resets;
  return resets;
}

}  // namespace

void ProcessServices::Add(std::type_index type, std::string name, void* service, std::shared_ptr<void> owned) {
  auto& slots = Slots();
  auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.type == type; });
  if (it != slots.end()) {
    it->service = service;
    it->owned = std::move(owned);
    return;
  }
  slots.push_back({type, std::move(name), service, std::move(owned)});
}

void ProcessServices::Remove(std::type_index type, void* service) {
  std::erase_if(Slots(), [&](const Slot& s) { return s.type == type && s.service == service; });
}

void* ProcessServices::Lookup(std::type_index type) {
  for (const Slot& s : Slots())
    if (s.type == type) return s.service;
  return nullptr;
}

bool ProcessServices::AddReset(std::string name, void (*reset)()) {
  auto& resets = Resets();
  for (auto& r : resets)
    if (r.name == name) return true;
  resets.push_back({std::move(name), reset});
  return true;
}

void ProcessServices::ResetAll() {
  // Newest first, the reverse of the order they came in; a destructor that asks for
  // another service finds it still there or makes it afresh.
  std::vector<Slot> owned;
  auto& slots = Slots();
  for (auto it = slots.begin(); it != slots.end();)
    if (it->owned) {
      owned.push_back(std::move(*it));
      it = slots.erase(it);
    } else {
      ++it;
    }
  while (!owned.empty()) owned.pop_back();
  // By index: a reset may use a facade that registers itself for the first time.
  for (size_t i = 0; i < Resets().size(); ++i) Resets()[i].reset();
}

std::vector<std::string> ProcessServices::Members() {
  std::vector<std::string> names;
  for (const Slot& s : Slots()) names.push_back(s.name);
  for (const Reset& r : Resets()) names.push_back(r.name);
  return names;
}

std::string ProcessServices::Demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : type.name();
  std::free(name);
  return text;
}

}  // namespace Platform
