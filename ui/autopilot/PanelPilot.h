#pragma once
// How the autopilot answers the screens around play, like a player would. At the end of
// a level it takes what the lose popup offers (next; else a revive or a retry, free or by
// video, at most twice for one level; else no thanks), collects on the win panel (multiplied
// when that is free or a video is there), claims what an item popup gives, passes on a
// rating; in the menu it
// buys the cheapest upgrade it can afford, one after the other, then starts. Every press
// goes through the same route as a finger, on a shown, clickable button.
#include <string>
#include <vector>

namespace Platform {
class World;
}

namespace Nubra {

class PushButton;

class PanelPilot {
 public:
  // Button object names of the end-of-level screens and popups, most wanted first.
  static const std::vector<std::string>& Answers();
  // Second chances (revives, retries) taken for one level at most, until it is counted.
  static constexpr int kSecondChances = 2;

  // Looks at the screens once `interval` seconds of real time have passed since the last
  // press (screens animate in before they take clicks); returns the name of the button it
  // pressed, or empty.
  std::string Update(Platform::World& world, double now, double interval = 0.5);
  // Presses the one shown, clickable button of that name; false when there is none.
  bool Press(Platform::World& world, const std::string& name);
  int presses() const { return m_presses; }
  int upgradesBought() const { return m_upgrades; }

 private:
  bool Press(PushButton& button);
  PushButton* CheapestUpgrade(Platform::World& world) const;

  double m_next = 0.0;
  int m_presses = 0;
  int m_upgrades = 0;
  int m_secondChances = 0;
};

}  // namespace Nubra
