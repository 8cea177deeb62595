#pragma once
// Buttons as a player sees them: the ones shown on screen, and a press at a button's
// centre through the same route a finger takes (UI first).
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace Platform {
class Component;
class World;
}  // namespace Platform

namespace Nubra {

class PushButton;

// Active, under a live canvas, not faded out by a canvas group.
bool IsShown(const Platform::Component& c);
// The shown buttons of that object name (every shown button for an empty name).
std::vector<PushButton*> ShownButtons(Platform::World& world, const std::string& name);
// The button's centre on screen, after laying the canvases out.
Platform::Vector2 ButtonCentre(PushButton& button);
// Presses and releases at the button's centre; true when the button took the click.
bool PressButton(PushButton& button);

}  // namespace Nubra
