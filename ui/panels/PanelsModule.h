#pragma once
// The menu, play and end-of-level screens: their component types, the scenario step
// "ad_next" that scripts the next advertisement's answer, and the "panels" snapshot
// (balance, upgrades, keys, progression and what the end-of-level screens show).
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

void RegisterPanelTypes(Platform::TypeRegistry& types);
void RegisterPanelsModule(Platform::Host& host);

}  // namespace Nubra
