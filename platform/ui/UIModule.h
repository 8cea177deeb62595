#pragma once
// The widget module: component types and their designer fields, the sprite sheet of the
// designer data ("ui/sprites.json"), the canvases drawn in the 2D layer, pointer routing
// UI-first (window and scripted pointer steps alike).
namespace Platform {

class Host;
class TypeRegistry;

void RegisterUITypes(TypeRegistry& types);
void RegisterUIModule(Host& host);

}  // namespace Platform
