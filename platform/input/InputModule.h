#pragma once
namespace Platform {
class Host;
class TypeRegistry;
void RegisterInputTypes(TypeRegistry& types);
// The joystick type, the input scenario steps and the end-of-frame reset.
void RegisterInputModule(Host& host);
}  // namespace Platform
