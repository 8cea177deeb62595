#pragma once
// The component types that designer data may name, with the fields it may set. Each
// module registers its types in one registration function; nothing registers itself.
//
//   types.Register<Spinner>("Spinner")
//       .Field("m_speed", &Spinner::m_speed)
//       .Field("m_target", &Spinner::m_target);
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/templates/FieldCodec.h"

namespace Platform {

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  using FieldSetter = std::function<void(Component&, const nlohmann::json&, RefResolver&)>;
  std::map<std::string, FieldSetter> fields;
  // One instance kept for type checks of references at load time.
  std::unique_ptr<Component> prototype;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : m_type(type) {}
  template <class Owner, class F>
  ComponentTypeBuilder& Field(const std::string& name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    m_type.fields[name] = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
      FieldCodec<F>::Decode(j, static_cast<T&>(c).*member, r);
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
  // Fields of a base class registered elsewhere are inherited by naming the base.
  ComponentTypeBuilder& Inherit(const ComponentType& base) {
    for (auto& [n, f] : base.fields) m_type.fields.emplace(n, f);
    return *this;
  }

 private:
  ComponentType& m_type;
};

class TypeRegistry {
 public:
  template <class T>
  ComponentTypeBuilder<T> Register(const std::string& name) {
    auto& type = m_types[name];
    type.name = name;
    type.create = [] { return std::make_unique<T>(); };
    type.prototype.reset();
    return ComponentTypeBuilder<T>(type);
  }
  const ComponentType* Find(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : &it->second;
  }
  // The prototype of a type, created on first use.
  const Component* Prototype(const std::string& name);
  const std::map<std::string, ComponentType>& all() const { return m_types; }

 private:
  std::map<std::string, ComponentType> m_types;
};

}  // namespace Platform
