#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

// The street pickups (keys, money) and the chunk spots that lay them; the step `add_keys`.
void RegisterPickupsTypes(Platform::TypeRegistry& types);
void RegisterPickupsModule(Platform::Host& host);

}  // namespace Nubra
