/*
 * Turns each applied weapon upgrade into one animated UpgradeWeapons call, passing the current
 * upgrade value cut to an int.
 */
#include "gameplay/damage/Weapons.h"

#include "app/core/GameDatas.h"
#include "gameplay/flow/GameFlowSeam.h"

namespace Nubra {

void Weapons::OnCreate() {
  m_upgradeSub = Platform::Listen(GameDatas::onUpgradeApplied, [this](UpgradeType t) {
    if (t == UpgradeType::Weapon) UpgradeWeapons(int(GameServices::Get().GetCurrentUpgradeValue(t)), true);
  });
}

}  // namespace Nubra
