#pragma once
// The menu, play and end-of-level screens: their component types and the "panels"
// snapshot (balance, upgrades, keys, progression and what the end-of-level screens show).
// Their ads are scripted with the SDK module's step "ad_next".
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

void RegisterPanelTypes(Platform::TypeRegistry& types);
void RegisterPanelsModule(Platform::Host& host);

}  // namespace Nubra
