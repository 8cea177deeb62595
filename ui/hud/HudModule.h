#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

// The play screen's gauges: types and the `hud` snapshot.
void RegisterHudTypes(Platform::TypeRegistry& types);
void RegisterHudModule(Platform::Host& host);

}  // namespace Nubra
