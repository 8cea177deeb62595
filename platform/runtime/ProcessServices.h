#pragma once
// The one registry of the process's services. Each service is one object per type, made
// on first use and kept until the process ends; a few are lent by their owner for its
// lifetime (the program host). The names game code reads (`Host::Instance()`,
// `RenderService::Instance()`, ...) are faces over these slots, and tests go back to a
// fresh process with one call, ResetAll().
//
// What belongs to one world (its physics scene, its one effects manager) lives in the
// world instead: see World::Subsystem and World::FindSingleton.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Platform {

class ProcessServices {
 public:
  // The service of type T, made with T() on first use.
  template <class T>
  static T& Get() {
    if (T* t = Find<T>()) return *t;
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    Add(typeid(T), Demangled(typeid(T)), raw, std::move(owned));
    return *raw;
  }
  // The service of type T if one exists (made or lent), else null.
  template <class T>
  static T* Find() {
    return static_cast<T*>(Lookup(typeid(T)));
  }
  // `service` serves as the T until Withdraw; its owner keeps it alive meanwhile.
  template <class T>
  static void Lend(T* service) {
    Add(typeid(T), Demangled(typeid(T)), service, nullptr);
  }
  template <class T>
  static void Withdraw(T* service) {
    Remove(typeid(T), service);
  }

  // Process state kept by a module's own facade (input, haptics counts, stand-ins)
  // joins the registry the first time it is used, with the function that takes it back
  // to its start. Returns true, so a facade can register from its state's initialiser.
  static bool AddReset(std::string name, void (*reset)());

  // Tests: every service made here is destroyed (the next use makes a fresh one), then
  // every registered reset runs; lent services stay until their owner withdraws them.
  static void ResetAll();
  // The services present now, by type name, in the order they came.
  static std::vector<std::string> Members();

 private:
  static void Add(std::type_index type, std::string name, void* service, std::shared_ptr<void> owned);
  static void Remove(std::type_index type, void* service);
  static void* Lookup(std::type_index type);
  static std::string Demangled(const std::type_info& type);
};

}  // namespace Platform
