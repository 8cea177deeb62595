#include "ui/autopilot/PanelPilot.h"

#include "platform/host/Host.h"
#include "ui/widgets/PushButton.h"
#include "ui/widgets/ShownButtons.h"

namespace Nubra {

using namespace Platform;

const std::vector<std::string>& PanelPilot::Answers() {
  static const std::vector<std::string> names{"StartButton"};
  return names;
}

std::string PanelPilot::Update(World& world, double now, double interval) {
  if (now < m_next) return {};
  m_next = now + 0.1;  // a quick look again while nothing is there to press
  for (const std::string& name : Answers())
    for (PushButton* b : ShownButtons(world, name)) {
      if (!b->clickable()) continue;
      Host* host = Host::Instance();
      if (host) host->BeginGeneratedInput();
      bool pressed = PressButton(*b);
      if (host) host->EndGeneratedInput();
      if (!pressed) continue;
      ++m_presses;
      m_next = now + interval;
      return name;
    }
  return {};
}

}  // namespace Nubra
