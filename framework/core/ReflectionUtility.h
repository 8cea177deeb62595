#pragma once
// The registry of the types that configuration may name. C++ has no run-time type
// discovery, so each module registers its types once (one registration call per module)
// with the bases they may be created as. Only registered types can ever be created from
// a configured name.
//
//   ReflectionUtility::Register<PreferencesConsentStatusData, IConsentStatusData>(
//       "Vantor.Privacy.Data.PreferencesConsentStatusData");
//   auto store = ReflectionUtility::CreateInstance<IConsentStatusData>("PreferencesConsentStatusData");
//
// A name resolves as a full name, then a former name, then a short name (the part after
// the last dot) when exactly one registered type has it.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Vantor {

// How a registered type may be found. Outside the class: clang cannot use a nested type
// with member initialisers as a default argument inside the class that encloses it.
struct ReflectionTypeOptions {
  std::vector<std::string> formerNames;
  bool isAbstract = false;  // listed for discovery, never created
};

class ReflectionUtility {
 public:
  using TypeOptions = ReflectionTypeOptions;

  // Registers T under its full (dotted) name, creatable as T and as each of Bases. A
  // second registration of the same name replaces the first.
  template <class T, class... Bases>
  static void Register(std::string fullName, TypeOptions options = {}) {
    static_assert((std::is_base_of_v<Bases, T> && ...), "T must derive from every base it is registered as");
    Entry e;
    e.fullName = std::move(fullName);
    e.options = std::move(options);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      e.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    e.casts[std::type_index(typeid(T))] = [](const std::shared_ptr<void>& p) { return p; };
    (AddCast<T, Bases>(e), ...);
    Add(std::move(e));
  }
  // A type made by a factory (types that need arguments, or test doubles).
  template <class T, class... Bases>
  static void RegisterFactory(std::string fullName, std::function<std::shared_ptr<T>()> factory,
                              TypeOptions options = {}) {
    Entry e;
    e.fullName = std::move(fullName);
    e.options = std::move(options);
    e.create = [f = std::move(factory)] { return std::static_pointer_cast<void>(f()); };
    e.casts[std::type_index(typeid(T))] = [](const std::shared_ptr<void>& p) { return p; };
    (AddCast<T, Bases>(e), ...);
    Add(std::move(e));
  }

  // A new instance of the named type as Base, or none when the name is unknown, the type
  // is not registered as Base, or it cannot be created (a constructor that throws is
  // logged with its message).
  template <class Base>
  static std::shared_ptr<Base> CreateInstance(std::string_view name) {
    auto made = CreateErased(name, std::type_index(typeid(Base)));
    return std::static_pointer_cast<Base>(made);
  }

  // Full names of the registered types creatable as Base, in registration order.
  template <class Base>
  static std::vector<std::string> GetInheritingTypes(bool includeAbstract = false) {
    return InheritingTypes(std::type_index(typeid(Base)), includeAbstract);
  }
  template <class Base>
  static bool Implements(std::string_view name) {
    return Implements(name, std::type_index(typeid(Base)));
  }

  // The full name a name resolves to (full, former or unique short name), or none.
  static std::optional<std::string> GetTypeIncludingFormerNames(std::string_view name);
  static std::string ShortName(std::string_view fullName);

  // Forgets a registration (tests).
  static void Unregister(std::string_view fullName);

 private:
  struct Entry {
    std::string fullName;
    TypeOptions options;
    std::function<std::shared_ptr<void>()> create;  // returns a T
    // From a T (as void) to each registered view of it (as void).
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>> casts;
  };
  template <class T, class B>
  static void AddCast(Entry& e) {
    e.casts[std::type_index(typeid(B))] = [](const std::shared_ptr<void>& p) {
      std::shared_ptr<B> b = std::static_pointer_cast<T>(p);
      return std::static_pointer_cast<void>(b);
    };
  }
  struct Storage;
  static Storage& storage();
  static void EnsureCoreTypes();
  static void Add(Entry entry);
  static const Entry* Resolve(std::string_view name);  // caller holds the storage lock
  static std::shared_ptr<void> CreateErased(std::string_view name, std::type_index base);
  static std::vector<std::string> InheritingTypes(std::type_index base, bool includeAbstract);
  static bool Implements(std::string_view name, std::type_index base);
};

}  // namespace Vantor
