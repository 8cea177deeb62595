#pragma once
namespace Platform {
class TypeRegistry;
}
namespace Nubra {
// The autopilot's component type and its designer fields.
void RegisterAutopilotTypes(Platform::TypeRegistry& types);
}  // namespace Nubra
