/*
 * Makes the main menu, in-level, win and lose screens known to the platform by name, and reports
 * their state as the "panels" snapshot. RegisterPanelsModule is the entry point: it passes the
 * host's type registry to RegisterPanelTypes, then adds a callback that builds the snapshot on
 * request. The snapshot begins with the player's progress figures and adds a section for a screen
 * only while that screen is active. Nothing here keeps state of its own: the figures are read
 * afresh from the game data and from the components found in the world.
 */
#include "ui/panels/PanelsModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/flow/LevelGaugeProgression.h"
#include "gameplay/input/SlideArea.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/tween/TweenFields.h"
#include "ui/framework/AUIManager.h"
#include "ui/hud/KillGauge.h"
#include "ui/main/LevelProgressionContainer.h"
#include "ui/main/MainPanel.h"
#include "ui/main/UpgradeContainer.h"
#include "ui/panels/GamePanel.h"
#include "ui/panels/ItemUnlockGauge.h"
#include "ui/panels/ItemUnlockPopup.h"
#include "ui/panels/LosePopup.h"
#include "ui/panels/RewardGaugeMultiplier.h"
#include "ui/panels/WinPanel.h"
#include "ui/panels/WinSummary.h"
#include "ui/widgets/CurrencyCounter.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

// Ties each component class to a type name, and each listed member to a field name through a
// pointer to member. The compiler checks the pointer but not the string beside it, so a misspelt
// or swapped string still builds; rename the two together, and with them whatever refers to the
// field by name. Starting values come from the member initialisers in the class headers, so a
// default is changed there and not here. It needs only a registry, no Host.
void RegisterPanelTypes(TypeRegistry& t) {
  // The fields are the members MainPanel's header marks as designer-set. The pending-video flag,
  // the clicked upgrade, the tweens and the subscriptions are private state of the running panel
  // and stay out. AUIPanel is named as the base instead of having its members repeated in this
  // list.
  t.Register<MainPanel>("MainPanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_modalImg", &MainPanel::m_modalImg)
      .Field("m_mainMenuVCam", &MainPanel::m_mainMenuVCam)
      .Field("m_containerFadeCanvasGroup", &MainPanel::m_containerFadeCanvasGroup)
      .Field("m_playerContainerMoveAndFade", &MainPanel::m_playerContainerMoveAndFade)
      .Field("m_playerNameText", &MainPanel::m_playerNameText)
      .Field("m_playerRankText", &MainPanel::m_playerRankText)
      .Field("m_levelProgressionContainerMoveAndFade", &MainPanel::m_levelProgressionContainerMoveAndFade)
      .Field("m_levelProgressionContainer", &MainPanel::m_levelProgressionContainer)
      .Field("m_keyImgArray", &MainPanel::m_keyImgArray)
      .Field("m_upgraderMoveAndFade", &MainPanel::m_upgraderMoveAndFade)
      .Field("m_useSlideAreaToStart", &MainPanel::m_useSlideAreaToStart)
      .Field("m_startBtn", &MainPanel::m_startBtn)
      .Field("m_shopBtn", &MainPanel::m_shopBtn)
      .Field("m_settingsBtn", &MainPanel::m_settingsBtn);
  // One class serves all three upgrade cards, and m_upgradeType tells them apart. Its initialiser
  // is Weapon, so a card for armour or money earning has to set this field. The price and the loop
  // delay are not fields, because they are the card's own running state.
  t.Register<UpgradeContainer>("UpgradeContainer")
      .Field("m_upgradeType", &UpgradeContainer::m_upgradeType)
      .Field("m_upgradeValueTMP", &UpgradeContainer::m_upgradeValueTMP)
      .Field("m_cardParent", &UpgradeContainer::m_cardParent)
      .Field("m_classicBtn", &UpgradeContainer::m_classicBtn)
      .Field("m_classicBtnGFX", &UpgradeContainer::m_classicBtnGFX)
      .Field("m_rvBtn", &UpgradeContainer::m_rvBtn)
      .Field("m_rvBtnGFX", &UpgradeContainer::m_rvBtnGFX)
      .Field("m_maxReachedGO", &UpgradeContainer::m_maxReachedGO)
      .Field("m_notEnoughGO", &UpgradeContainer::m_notEnoughGO)
      .Field("m_notEnoughPriceTxt", &UpgradeContainer::m_notEnoughPriceTxt)
      .Field("m_enableBounceLoop", &UpgradeContainer::m_enableBounceLoop);
  t.Register<TutoUpgrade>("TutoUpgrade")
      .Field("m_alpha", &TutoUpgrade::m_alpha)
      .Field("m_tapTuto", &TutoUpgrade::m_tapTuto)
      .Field("m_tapToStart", &TutoUpgrade::m_tapToStart);
  t.Register<LevelProgressionContainer>("LevelProgressionContainer")
      .Field("m_levelLayoutElementArray", &LevelProgressionContainer::m_levelLayoutElementArray)
      .Field("m_bonusIconGOArray", &LevelProgressionContainer::m_bonusIconGOArray)
      .Field("m_fillImgArray", &LevelProgressionContainer::m_fillImgArray)
      .Field("m_strokeImgArray", &LevelProgressionContainer::m_strokeImgArray)
      .Field("m_worldPreviewImgArray", &LevelProgressionContainer::m_worldPreviewImgArray)
      .Field("m_fillColors", &LevelProgressionContainer::m_fillColors)
      .Field("m_worldPreviewSpriteArray", &LevelProgressionContainer::m_worldPreviewSpriteArray)
      .Field("m_strokeSpriteArray", &LevelProgressionContainer::m_strokeSpriteArray)
      .Field("m_levelCountPerWorld", &LevelProgressionContainer::m_levelCountPerWorld)
      .Field("m_bonusLevelIndex", &LevelProgressionContainer::m_bonusLevelIndex);
  // The timings are in seconds, and m_timeWithoutInputToTutorial also takes -1 to turn the idle
  // hints off, so a range check added here would have to let that value through. The timer that
  // counts towards the hint is private and not registered.
  t.Register<GamePanel>("GamePanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_tutorialFade", &GamePanel::m_tutorialFade)
      .Field("m_slideArea", &GamePanel::m_slideArea)
      .Field("m_showTutorialOnShowPanel", &GamePanel::m_showTutorialOnShowPanel)
      .Field("m_showTutorialDelay", &GamePanel::m_showTutorialDelay)
      .Field("m_timeWithoutInputToTutorial", &GamePanel::m_timeWithoutInputToTutorial)
      .Field("m_levelText", &GamePanel::m_levelText)
      .Field("m_levelGaugeProgression", &GamePanel::m_levelGaugeProgression)
      .Field("m_hudMount", &GamePanel::m_hudMount)
      .Field("m_homeBtn", &GamePanel::m_homeBtn)
      .Field("m_changeCamButton", &GamePanel::m_changeCamButton);
  // The base given is AClosablePopup, the class LosePopup directly derives from and whose
  // IsClosable it overrides. Both the retry and the revive buttons are registered, since
  // m_useReviveNotRetry decides between them for each popup.
  t.Register<LosePopup>("LosePopup")
      .Inherit<AClosablePopup>("AClosablePopup")
      .Field("m_fadeGroup", &LosePopup::m_fadeGroup)
      .Field("m_windowMove", &LosePopup::m_windowMove)
      .Field("m_btnContainerMove", &LosePopup::m_btnContainerMove)
      .Field("m_retryRVBtn", &LosePopup::m_retryRVBtn)
      .Field("m_retryFakeRVBtn", &LosePopup::m_retryFakeRVBtn)
      .Field("m_useReviveNotRetry", &LosePopup::m_useReviveNotRetry)
      .Field("m_reviveRVBtn", &LosePopup::m_reviveRVBtn)
      .Field("m_reviveFakeRVBtn", &LosePopup::m_reviveFakeRVBtn)
      .Field("m_skipRVBtn", &LosePopup::m_skipRVBtn)
      .Field("m_skipFakeRVBtn", &LosePopup::m_skipFakeRVBtn)
      .Field("m_noThanksBtn", &LosePopup::m_noThanksBtn)
      .Field("m_nextBtn", &LosePopup::m_nextBtn)
      .Field("m_killGauge", &LosePopup::m_killGauge)
      .Field("m_titleText", &LosePopup::m_titleText)
      .Field("m_showOnlyNextBtn", &LosePopup::m_showOnlyNextBtn);
  t.Register<RewardGaugeMultiplier>("RewardGaugeMultiplier")
      .Field("m_rewardPushBtnArray", &RewardGaugeMultiplier::m_rewardPushBtnArray)
      .Field("m_cursorRectTfm", &RewardGaugeMultiplier::m_cursorRectTfm)
      .Field("m_startRot", &RewardGaugeMultiplier::m_startRot)
      .Field("m_xLocalPoses", &RewardGaugeMultiplier::m_xLocalPoses)
      .Field("m_yLocalPoses", &RewardGaugeMultiplier::m_yLocalPoses)
      .Field("m_yAnimationCurve", &RewardGaugeMultiplier::m_yAnimationCurve)
      .Field("m_multiplierTextRectArray", &RewardGaugeMultiplier::m_multiplierTextRectArray)
      .Field("m_ratioStepValuesArray", &RewardGaugeMultiplier::m_ratioStepValuesArray)
      .Field("m_multiplierValueArray", &RewardGaugeMultiplier::m_multiplierValueArray)
      .Field("m_blackVeilGO", &RewardGaugeMultiplier::m_blackVeilGO)
      .AfterFields([](RewardGaugeMultiplier& m) {
        // Runs as the AfterFields step because the rule spans two arrays and can only be judged
        // once both are filled. N thresholds cut a range into N + 1 zones, and each zone needs its
        // multiplier: 4 thresholds go with 5 values. Two empty arrays are refused too, since 0 is
        // not 0 + 1. The 1 is added on the threshold side because the sizes are unsigned, and
        // subtracting 1 from an empty array's size would wrap round to a huge number.
        if (m.m_multiplierValueArray.size() != m.m_ratioStepValuesArray.size() + 1)
          throw FieldError("m_multiplierValueArray needs one more entry than m_ratioStepValuesArray");
      });
  // The seven texts are the ones the snapshot reports under "summary"; m_block is not reported.
  t.Register<WinSummary>("WinSummary")
      .Field("m_killsText", &WinSummary::m_killsText)
      .Field("m_killsMoneyText", &WinSummary::m_killsMoneyText)
      .Field("m_carText", &WinSummary::m_carText)
      .Field("m_carMoneyText", &WinSummary::m_carMoneyText)
      .Field("m_grabText", &WinSummary::m_grabText)
      .Field("m_grabMoneyText", &WinSummary::m_grabMoneyText)
      .Field("m_totalText", &WinSummary::m_totalText)
      .Field("m_block", &WinSummary::m_block);
  // The current and target fill are private and start at 0, so they cannot be set as fields. The
  // spelling m_perviewImg is the name in both the class and the registry, and has to stay the same
  // wherever the field is named.
  t.Register<ItemUnlockGauge>("ItemUnlockGauge")
      .Field("m_gaugeTimer", &ItemUnlockGauge::m_gaugeTimer)
      .Field("m_parentRectTfm", &ItemUnlockGauge::m_parentRectTfm)
      .Field("m_gaugeRectTfm", &ItemUnlockGauge::m_gaugeRectTfm)
      .Field("m_gaugeWidth", &ItemUnlockGauge::m_gaugeWidth)
      .Field("m_innerGaugeRawImg", &ItemUnlockGauge::m_innerGaugeRawImg)
      .Field("m_completionPercentTxt", &ItemUnlockGauge::m_completionPercentTxt)
      .Field("m_perviewImg", &ItemUnlockGauge::m_perviewImg)
      .Field("m_notCompleteGOArray", &ItemUnlockGauge::m_notCompleteGOArray)
      .Field("m_completedGOArray", &ItemUnlockGauge::m_completedGOArray)
      .Field("m_completePS", &ItemUnlockGauge::m_completePS);
  t.Register<ItemUnlockPopup>("ItemUnlockPopup")
      .Inherit<AUIPopup>("AUIPopup")
      .Field("m_modalImg", &ItemUnlockPopup::m_modalImg)
      .Field("m_mainContainerRectTfm", &ItemUnlockPopup::m_mainContainerRectTfm)
      .Field("m_showCurve", &ItemUnlockPopup::m_showCurve)
      .Field("m_openPS", &ItemUnlockPopup::m_openPS)
      .Field("m_classicTitleGO", &ItemUnlockPopup::m_classicTitleGO)
      .Field("m_oneTimeOfferTitleGO", &ItemUnlockPopup::m_oneTimeOfferTitleGO)
      .Field("m_icon", &ItemUnlockPopup::m_icon)
      .Field("m_softCurrencyContainer", &ItemUnlockPopup::m_softCurrencyContainer)
      .Field("m_softCounter", &ItemUnlockPopup::m_softCounter)
      .Field("m_claimPS", &ItemUnlockPopup::m_claimPS)
      .Field("m_autoEquipBtn", &ItemUnlockPopup::m_autoEquipBtn)
      .Field("m_tickAutoEquipGO", &ItemUnlockPopup::m_tickAutoEquipGO)
      .Field("m_claimRVBtn", &ItemUnlockPopup::m_claimRVBtn)
      .Field("m_simpleClaimBtn", &ItemUnlockPopup::m_simpleClaimBtn)
      .Field("m_loseItBtn", &ItemUnlockPopup::m_loseItBtn)
      .Field("m_AutoEquipContainer", &ItemUnlockPopup::m_AutoEquipContainer)
      .Field("m_loseItContainer", &ItemUnlockPopup::m_loseItContainer)
      .Field("m_modalColor", &ItemUnlockPopup::m_modalColor)
      .Field("m_modalClearColor", &ItemUnlockPopup::m_modalClearColor);
  // The snapshot follows two of these references: m_RVMultiplierManager leads straight to the
  // needle, while the WinSummary is looked up as a component on whatever m_summary refers to.
  t.Register<WinPanel>("WinPanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_windowMove", &WinPanel::m_windowMove)
      .Field("m_burstPS", &WinPanel::m_burstPS)
      .Field("m_levelText", &WinPanel::m_levelText)
      .Field("m_titleText", &WinPanel::m_titleText)
      .Field("m_otherContainerDisplayArray", &WinPanel::m_otherContainerDisplayArray)
      .Field("m_otherContainerDisplayShowDelay", &WinPanel::m_otherContainerDisplayShowDelay)
      .Field("m_otherContainerDisplayFrq", &WinPanel::m_otherContainerDisplayFrq)
      .Field("m_counterDisplayArray", &WinPanel::m_counterDisplayArray)
      .Field("m_counterDisplayShowDelay", &WinPanel::m_counterDisplayShowDelay)
      .Field("m_counterDisplayFrq", &WinPanel::m_counterDisplayFrq)
      .Field("m_currencyGainCounterUseTweenInAdditionToAnimatorShow",
             &WinPanel::m_currencyGainCounterUseTweenInAdditionToAnimatorShow)
      .Field("m_currencyGainCounterDisplay", &WinPanel::m_currencyGainCounterDisplay)
      .Field("m_currencyGainCounterShowDelay", &WinPanel::m_currencyGainCounterShowDelay)
      .Field("m_itemGaugeUseTweenInAdditionToAnimatorShow", &WinPanel::m_itemGaugeUseTweenInAdditionToAnimatorShow)
      .Field("m_itemUnlockGaugeMoveAndFade", &WinPanel::m_itemUnlockGaugeMoveAndFade)
      .Field("m_itemUnlockManager", &WinPanel::m_itemUnlockManager)
      .Field("m_useWinPanelUnlockList", &WinPanel::m_useWinPanelUnlockList)
      .Field("m_itemGaugeShowDelay", &WinPanel::m_itemGaugeShowDelay)
      .Field("m_itemGaugeUpdateDelay", &WinPanel::m_itemGaugeUpdateDelay)
      .Field("m_itemGaugeHideOnFinish", &WinPanel::m_itemGaugeHideOnFinish)
      .Field("m_btnContainerShowDelay", &WinPanel::m_btnContainerShowDelay)
      .Field("m_btnContainerMove", &WinPanel::m_btnContainerMove)
      .Field("m_showSimpleCollectOnly", &WinPanel::m_showSimpleCollectOnly)
      .Field("m_normalCollectBtn", &WinPanel::m_normalCollectBtn)
      .Field("m_RVMultiplyCollectBtn", &WinPanel::m_RVMultiplyCollectBtn)
      .Field("m_FakeRVMultiplyCollectBtn", &WinPanel::m_FakeRVMultiplyCollectBtn)
      .Field("m_RVMultiplierManager", &WinPanel::m_RVMultiplierManager)
      .Field("m_RVMultiplierInnerBlackVeilArray", &WinPanel::m_RVMultiplierInnerBlackVeilArray)
      .Field("m_noThanksBtn", &WinPanel::m_noThanksBtn)
      .Field("m_summary", &WinPanel::m_summary);
}

namespace {

// The order must agree with the numeric values of UpgradeType, because the caller casts the same
// index to that enum. Every index other than 0 and 1 gives "moneyEarning", so a new upgrade type
// needs its own case here.
const char* UpgradeKey(int i) { return i == 0 ? "weapon" : i == 1 ? "armour" : "moneyEarning"; }

// Builds the state as one JSON object without changing the game. The progress figures and
// "upgrades" are always present; "main", "game", "win" and "lose" appear only for active screens,
// so a reader must test for the key before using it. For each screen only the single object
// FindObjectOfType returns is considered.
json PanelsSnapshot(World& world) {
  GameDatas& d = ApplicationManager::datas();
  // A braced list becomes a JSON object only when every element is a pair starting with a string;
  // one entry of another shape would turn the whole value into an array. Key names need not match
  // the getters: "attempts" comes from currentLevelAttemps.
  json s = {{"money", d.softCurrency()},
            {"keys", d.keyCount()},
            {"levelProgression", d.levelProgression()},
            {"totalLevelDone", d.totalLevelDoneCount()},
            {"totalGameDone", d.totalGameDoneCount()},
            {"attempts", d.currentLevelAttemps()},
            {"fakeRVRetryUsed", d.fakeRVRetryUsed()},
            {"fakeRVclaimMultiplierUsed", d.fakeRVclaimMultiplierUsed()},
            {"levelGiftProgression", d.levelGiftProgression()}};
  json upgrades = json::object();
  // The bound has to grow together with UpgradeKey. With a bound of 4 alone, index 3 would also
  // map to "moneyEarning" and overwrite the level stored for index 2.
  for (int i = 0; i < 3; ++i) upgrades[UpgradeKey(i)] = d.GetUpgradeLevel(UpgradeType(i));
  s["upgrades"] = upgrades;
  // An unset text reference gives an empty string instead of a null access, so in the snapshot a
  // missing label and a blank one look the same.
  auto label = [](const Ref<Text>& t) { return t ? t->text() : std::string(); };
  // The pointer is tested before isActiveAndEnabled is called on it, which covers a world without
  // this panel. A panel that exists but is inactive is left out, so its old labels are not
  // reported as if on screen.
  if (MainPanel* m = world.FindObjectOfType<MainPanel>(); m && m->isActiveAndEnabled())
    s["main"] = {{"upgradesShown", m->upgradesShown()},
                 {"videoPending", m->videoPending()},
                 {"name", label(m->m_playerNameText)},
                 {"rank", label(m->m_playerRankText)}};
  if (GamePanel* g = world.FindObjectOfType<GamePanel>(); g && g->isActiveAndEnabled())
    s["game"] = {{"level", label(g->m_levelText)}, {"hint", g->hintVisible()}};
  if (WinPanel* w = world.FindObjectOfType<WinPanel>(); w && w->isActiveAndEnabled()) {
    // Collected in a local object first, because the needle and the summary are optional parts
    // that are added only when they exist.
    json win = {{"collected", w->collectedCurrency()}, {"videoPending", w->videoPending()}, {"paid", w->paid()}};
    // The needle is reported only while its component is active, so "needle" can be absent from a
    // win panel that is showing.
    if (RewardGaugeMultiplier* n = w->m_RVMultiplierManager.get(); n && n->isActiveAndEnabled())
      win["needle"] = {{"ratio", n->currentRatio()}, {"multiplier", n->currentMultiplier}, {"looping", n->isLooping()}};
    // Two things may be missing here, the reference itself and the WinSummary component on its
    // target, and either leaves "summary" out. Unlike the needle, the summary is not tested for
    // being active, so its texts are reported even while it is hidden.
    if (WinSummary* m = w->m_summary ? w->m_summary->GetComponent<WinSummary>() : nullptr)
      win["summary"] = {{"kills", label(m->m_killsText)}, {"killsMoney", label(m->m_killsMoneyText)},
                        {"cars", label(m->m_carText)},    {"carsMoney", label(m->m_carMoneyText)},
                        {"grabs", label(m->m_grabText)},  {"grabsMoney", label(m->m_grabMoneyText)},
                        {"total", label(m->m_totalText)}, {"done", m->done()}};
    s["win"] = win;
  }
  // While "videoPending" is true the popup's IsClosable returns false, so a scenario that presses
  // the back key at that moment should not expect it to close.
  if (LosePopup* l = world.FindObjectOfType<LosePopup>(); l && l->isActiveAndEnabled())
    s["lose"] = {{"buttonsShown", l->buttonsShown()}, {"videoPending", l->videoPending()}};
  return s;
}

}  // namespace

void RegisterPanelsModule(Host& host) {
  RegisterPanelTypes(host.types());
  // The lambda holds the host by reference, so the host must outlive the snapshot registered on
  // it. The world is asked for inside the lambda, on each call, so the snapshot describes the
  // world the host has then and not the one it had at registration.
  host.AddSnapshot("panels", [&host] { return PanelsSnapshot(host.world()); });
}

}  // namespace Nubra
