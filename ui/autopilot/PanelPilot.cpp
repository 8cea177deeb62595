#include "ui/autopilot/PanelPilot.h"

#include "app/core/ApplicationManager.h"
#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "ui/main/UpgradeContainer.h"
#include "ui/widgets/PushButton.h"
#include "ui/widgets/ShownButtons.h"

namespace Nubra {

using namespace Platform;

namespace {
// Matches by substring, so the free and the video variant of a revive or retry share one limit.
bool IsSecondChance(const std::string& name) {
  return name.find("Revive") != std::string::npos || name.find("Retry") != std::string::npos;
}
}  // namespace

const std::vector<std::string>& PanelPilot::Answers() {
  static const std::vector<std::string> names{
      "LosePopup_Next",
      "LosePopup_ReviveFree",
      "LosePopup_ReviveRV",
      "LosePopup_RetryFree",
      "LosePopup_RetryRV",
      "LosePopup_NoThanks",
      "WinPanel_MultiplyFree",
      "WinPanel_MultiplyRV",
      "WinPanel_Collect",
      "WinPanel_NoThanks",
      "ItemUnlockPopup_ShopType_SimpleClaimBtn",
      "ItemUnlockPopup_ShopType_ClaimBtn_RV",
      "ItemUnlockPopup_ShopType_NoThanksBtn",
      // Asked for a rating, a player passes (later; or no, it does not like the game): the
      // popup covers the start button, and a run left with it open would wait for ever.
      "Rating_NoRateBtn",
      "Rating_NoLikeBtn",
      // The reward screens after a win: a card is turned and taken, then on to the next level;
      // each key opens a closed chest, then no thanks.
      "BonusCard_GetBtn",
      "BonusCard_ContinueBtn",
      "BonusCard1_Btn",
      "ChestRoom_NoThanksBtn",
      "Chest0",
      "Chest1",
      "Chest2",
      "Chest3",
      "Chest4",
      "Chest5",
      "Chest6",
      "Chest7",
      "Chest8",
  };
  return names;
}

// Does not count the press: each caller raises m_presses itself after a true result.
bool PanelPilot::Press(PushButton& button) {
  if (!button.clickable()) return false;
  Host* host = Host::Instance();
  if (host) host->BeginGeneratedInput();
  bool pressed = PressButton(button);
  if (host) host->EndGeneratedInput();
  return pressed;
}

bool PanelPilot::Press(World& world, const std::string& name) {
  for (PushButton* b : ShownButtons(world, name))
    if (Press(*b)) {
      ++m_presses;
      return true;
    }
  return false;
}

// With 100 coins and prices 120, 80 and 80, the first card at 80 wins: 120 is skipped as too dear,
// and the strict comparison keeps the earlier card on a tie. A price equal to the balance is still
// affordable.
PushButton* PanelPilot::CheapestUpgrade(World& world) const {
  std::vector<UpgradeContainer*> cards;
  world.FindObjectsOfType(cards);
  const uint64_t money = ApplicationManager::datas().softCurrency();
  PushButton* best = nullptr;
  uint64_t bestPrice = 0;
  for (UpgradeContainer* card : cards) {
    PushButton* buy = card->m_classicBtn.get();
    if (!buy || !IsShown(*buy) || !buy->clickable() || card->currentPrice() > money) continue;
    if (!best || card->currentPrice() < bestPrice) {
      best = buy;
      bestPrice = card->currentPrice();
    }
  }
  return best;
}

std::string PanelPilot::Update(World& world, double now, double interval) {
  if (now < m_next) return {};
  m_next = now + 0.1;  // a quick look again while nothing is there to press
  for (const std::string& name : Answers()) {
    // After two second chances the revive and retry names are passed over, so the search falls
    // through to LosePopup_NoThanks, which sets the count back to 0.
    if (IsSecondChance(name) && m_secondChances >= kSecondChances) continue;
    for (PushButton* b : ShownButtons(world, name)) {
      if (!Press(*b)) continue;
      // A retry is a new attempt at the same level: the count goes on until the level is
      // counted (next, or no thanks).
      if (IsSecondChance(name)) ++m_secondChances;
      if (name == "LosePopup_Next" || name == "LosePopup_NoThanks") m_secondChances = 0;
      ++m_presses;
      m_next = now + interval;
      return name;
    }
  }
  // Comes before the start button, so a level starts only once no shown upgrade can be bought.
  if (PushButton* buy = CheapestUpgrade(world); buy && Press(*buy)) {
    ++m_presses;
    ++m_upgrades;
    m_next = now + interval;
    // The parent's name goes in front, since the button's own name need not tell which card was
    // bought.
    return buy->transform().parent() ? buy->transform().parent()->sceneObject().name() + "/" + buy->sceneObject().name()
                                     : buy->sceneObject().name();
  }
  for (PushButton* b : ShownButtons(world, "StartButton"))
    if (Press(*b)) {
      ++m_presses;
      m_next = now + interval;
      return "StartButton";
    }
  return {};
}

}  // namespace Nubra
