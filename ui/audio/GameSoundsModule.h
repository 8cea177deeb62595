#pragma once
namespace Platform {
class Host;
class TypeRegistry;
}  // namespace Platform

namespace Nubra {

// The game's sounds: the type and the `sounds` snapshot (the engine's pitch, the loops playing).
void RegisterGameSoundsTypes(Platform::TypeRegistry& types);
void RegisterGameSoundsModule(Platform::Host& host);

}  // namespace Nubra
