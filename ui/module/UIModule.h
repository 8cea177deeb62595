#pragma once
// The game's screens module: the UI framework's and the main scene's component types,
// the scenario steps that drive screens (click, back, hold, type_text) and the "ui"
// snapshot.
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

void RegisterScreenTypes(Platform::TypeRegistry& types);
void RegisterScreensModule(Platform::Host& host);

}  // namespace Nubra
