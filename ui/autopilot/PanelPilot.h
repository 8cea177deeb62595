#pragma once
// How the autopilot answers the screens around play, like a player would: it presses
// the first shown, clickable button of its list, through the same route as a finger.
#include <string>
#include <vector>

namespace Platform {
class World;
}

namespace Nubra {

class PanelPilot {
 public:
  // Button object names, most wanted first.
  static const std::vector<std::string>& Answers();

  // Looks at the screens once `interval` seconds of real time have passed since the last
  // press (screens animate in before they take clicks); returns the name of the button it
  // pressed, or empty.
  std::string Update(Platform::World& world, double now, double interval = 0.5);
  int presses() const { return m_presses; }

 private:
  double m_next = 0.0;
  int m_presses = 0;
};

}  // namespace Nubra
