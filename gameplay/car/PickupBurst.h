#pragma once
// A pickup shows it was taken: the particle effect it carries for that (the first of its
// effects not already playing; an idle sparkle loops) plays where the pickup was. It is
// moved to the pickup's parent so it outlives the pickup, and goes once its particles
// have died.
namespace Platform {
class SceneObject;
}

namespace Nubra {

// Returns whether the pickup had a burst to play.
bool PlayPickupBurst(Platform::SceneObject& pickup);

}  // namespace Nubra
