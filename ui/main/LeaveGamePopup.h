#pragma once
// "Leave the game?" on the back key from the main panel: yes quits, no stays.
#include "ui/framework/AUIPopup.h"

namespace Nubra {

class LeaveGamePopup : public AConfirmPopup {
 public:
  void OnAcceptButtonPressed() override;
  void OnDeclineButtonPressed() override;
};

}  // namespace Nubra
