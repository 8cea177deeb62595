#pragma once
// The component types that designer data may name, with the fields it may set. Each
// module registers its types in one registration function; nothing registers itself.
//
//   types.Register<Spinner>("Spinner")
//       .Field("m_target", &Spinner::m_target)                        // plain data
//       .Property("m_speed", &Spinner::speed, &Spinner::SetSpeed)     // through the setter
//       .AfterFields([](Spinner& s) { if (...) throw FieldError("..."); });
//
// A field goes through the type's setter wherever one exists, so designer data gets the
// same checks and live effects as code. Checks that span several fields belong in the
// after-fields hook. A type derived from a registered one takes its base's fields with
// Inherit, and bases that data never names on their own register with RegisterBase.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/templates/FieldCodec.h"

namespace Platform {

struct ComponentType {
  std::string name;
  std::type_index cppType = typeid(void);
  // Empty for a base registered only for its fields: data cannot name it.
  std::function<std::unique_ptr<Component>()> create;
  using FieldSetter = std::function<void(Component&, const nlohmann::json&, RefResolver&)>;
  std::map<std::string, FieldSetter> fields;
  // Run in order after every field of one component is set; they throw FieldError.
  std::vector<std::function<void(Component&)>> afterFields;
  // One instance kept for type checks of references at load time.
  std::unique_ptr<Component> prototype;
};

class TypeRegistry;

template <class T>
class ComponentTypeBuilder {
 public:
  ComponentTypeBuilder(TypeRegistry& registry, ComponentType& type) : m_registry(registry), m_type(type) {}

  template <class Owner, class F>
  ComponentTypeBuilder& Field(const std::string& name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    m_type.fields[name] = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
      FieldCodec<F>::Decode(j, static_cast<T&>(c).*member, r);
    };
    return *this;
  }
  // A field read through `getter` and written through `setter` (member functions of T or
  // of a base). The value starts from the getter's, so partial codecs keep what they skip.
  template <class Getter, class Setter>
  ComponentTypeBuilder& Property(const std::string& name, Getter getter, Setter setter) {
    using Value = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(std::is_invocable_v<Setter, T&, Value>, "the setter must take the getter's value");
    m_type.fields[name] = [getter, setter](Component& c, const nlohmann::json& j, RefResolver& r) {
      T& t = static_cast<T&>(c);
      Value value = std::invoke(getter, static_cast<const T&>(t));
      FieldCodec<Value>::Decode(j, value, r);
      std::invoke(setter, t, std::move(value));
    };
    return *this;
  }
  // A field set through code, for values that need conversion.
  ComponentTypeBuilder& Setter(const std::string& name,
                               std::function<void(T&, const nlohmann::json&, RefResolver&)> set) {
    m_type.fields[name] = [set = std::move(set)](Component& c, const nlohmann::json& j, RefResolver& r) {
      set(static_cast<T&>(c), j, r);
    };
    return *this;
  }
  // Checks (or derived values) across fields, once all of a component's fields are set.
  ComponentTypeBuilder& AfterFields(std::function<void(T&)> hook) {
    m_type.afterFields.push_back([hook = std::move(hook)](Component& c) { hook(static_cast<T&>(c)); });
    return *this;
  }
  // Takes the fields and after-fields hooks of the registered base `baseName`; fields this
  // type registers itself take precedence over the base's.
  template <class Base>
  ComponentTypeBuilder& Inherit(const std::string& baseName);

 private:
  TypeRegistry& m_registry;
  ComponentType& m_type;
};

class TypeRegistry {
 public:
  template <class T>
  ComponentTypeBuilder<T> Register(const std::string& name) {
    ComponentType& type = Entry<T>(name);
    type.create = [] { return std::make_unique<T>(); };
    return ComponentTypeBuilder<T>(*this, type);
  }
  // A base type's fields, for derived types to Inherit; data cannot name the base itself.
  template <class T>
  ComponentTypeBuilder<T> RegisterBase(const std::string& name) {
    ComponentType& type = Entry<T>(name);
    type.create = nullptr;
    return ComponentTypeBuilder<T>(*this, type);
  }
  // The types that data may name (bases registered with RegisterBase are left out).
  const ComponentType* Find(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() || !it->second.create ? nullptr : &it->second;
  }
  const ComponentType* FindBase(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : &it->second;
  }
  // The prototype of a type, created on first use.
  const Component* Prototype(const std::string& name);
  const std::map<std::string, ComponentType>& all() const { return m_types; }

 private:
  template <class T>
  ComponentType& Entry(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto& type = m_types[name];
    type.name = name;
    type.cppType = typeid(T);
    type.fields.clear();
    type.afterFields.clear();
    type.prototype.reset();
    return type;
  }
  std::map<std::string, ComponentType> m_types;
};

template <class T>
template <class Base>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherit(const std::string& baseName) {
  static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, Base>);
  const ComponentType* base = m_registry.FindBase(baseName);
  // Registration order is code, not data: a wrong base is a programming error.
  if (!base || base->cppType != std::type_index(typeid(Base)))
    throw std::logic_error("type '" + m_type.name + "' inherits '" + baseName +
                           "', which is not registered as that base");
  for (auto& [n, f] : base->fields) m_type.fields.emplace(n, f);
  m_type.afterFields.insert(m_type.afterFields.begin(), base->afterFields.begin(), base->afterFields.end());
  return *this;
}

}  // namespace Platform
