/*
 * Connects the shop, chest, bonus card, settings and rating screens to the host in three ways.
 * Type registration pairs field names with members, scenario actions operate the screens or change
 * their data from JSON steps, and snapshots report their state as JSON. Actions and snapshots keep
 * no screen pointers: they look the screen up in the host's current world on each call. An action
 * that cannot do its work throws std::invalid_argument with the reason, while a snapshot of a
 * closed screen says "shown" false and leaves out the screen's own details.
 */
#include "ui/meta/MetaScreensModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "app/utility/DelayedActionManager.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/input/SlideArea.h"
#include "platform/camera/Camera.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/rating/RatePrompt.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/World.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/WindowDriver.h"
#include "ui/chests/BonusCardsPanel.h"
#include "ui/chests/ChestRoomPanel.h"
#include "ui/framework/AUIManager.h"
#include "ui/framework/TypeName.h"
#include "ui/main/MainPanel.h"
#include "ui/settings/RatingPopup.h"
#include "ui/settings/SettingsPopup.h"
#include "ui/shop/PagePointManager.h"
#include "ui/shop/ShopPanel.h"
#include "ui/shop/ShopPreviewContainer.h"
#include "ui/shop/ShopTabBtn.h"
#include "ui/shop/SkinBtn.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

namespace {

// Gives the first object of the type that is active and enabled. A screen that exists in the world
// but is inactive counts as not shown and gives null.
template <class T>
T* Shown(World& world) {
  std::vector<T*> all;
  world.FindObjectsOfType(all);
  for (T* t : all)
    if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

// The contains check must come first, because operator[] on a const json may not be used with an
// absent key. The type test is strict: 2 is accepted, while 2.0 and "2" are refused. The action's
// name goes into the message so that a failed step can be told apart.
int IntField(const json& s, const char* field, const char* action) {
  if (!s.contains(field) || !s[field].is_number_integer())
    throw std::invalid_argument(std::string(action) + " needs an integer '" + field + "'");
  return s[field].get<int>();
}

// Down and up are sent at the same point with the same pointer id, through the window's input
// rather than to a button directly. Whatever lies on top at that point can therefore take the
// press, which shop_tab checks for afterwards.
void Press(Vector2 p) {
  WindowInput::DispatchPointer({0, PointerPhase::Down, p});
  WindowInput::DispatchPointer({0, PointerPhase::Up, p});
}

json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }

// "shown" is set in every case and "playerCarModel" whenever a tagged player has a car with a
// model, even with the shop closed. The rest needs an open shop, and several keys are left out
// when their object is absent, so a reader must test for them.
json ShopSnapshot(World& world) {
  ShopPanel* shop = Shown<ShopPanel>(world);
  json s = {{"shown", shop != nullptr}};
  // The model the player's car wears (the level's car follows the worn skin).
  if (SceneObject* player = world.FindWithTag("Player"))
    if (auto* car = player->GetComponent<SphereCarController>(); car && car->carModel())
      s["playerCarModel"] = car->carModel()->sceneObject().name();
  if (!shop) return s;
  s["tab"] = shop->currentTabIndex();
  s["page"] = shop->currentPageIndex();
  s["pages"] = shop->currentTabPageCount();
  s["price"] = shop->currentPrice();
  s["canClick"] = shop->CanClick();
  json items = json::array();
  // Empty references are skipped, so the position in this list can differ from the button's slot;
  // "index" carries the button's own item index. The claim type is written as the enum's number,
  // so reordering that enum changes the output.
  for (auto& b : shop->skinButtons())
    if (SkinBtn* sb = b.get())
      items.push_back({{"name", sb->sceneObject().name()},
                       {"index", sb->itemIndex()},
                       {"claim", int(sb->claimType())},
                       {"owned", sb->IsUnlocked()},
                       {"worn", sb->IsEquiped()}});
  s["items"] = items;
  // Without a preview container both "camera" and "preview" are left out.
  if (ShopPreviewContainer* rig = shop->previewContainer()) {
    if (Camera* cam = rig->previewCamera()) {
      json layers = json::array();
      // Lists the names of the layers the camera films. A filmed layer that has no name is not
      // reported.
      for (int l = 0; l < Layers::Count; ++l)
        if (cam->Films(l) && !Layers::LayerToName(l).empty()) layers.push_back(Layers::LayerToName(l));
      s["camera"] = {{"position", Vec(cam->transform().position())},
                     {"target", cam->m_targetTexture},
                     {"films", layers},
                     {"enabled", cam->isActiveAndEnabled()}};
    }
    // The container's own preview for the tab comes first, then the shop's free item preview. If
    // neither exists, "preview" is null, which differs from the key being absent: null means there
    // is a container but nothing on display.
    SceneObject* worn = rig->previewOf(shop->currentTabIndex());
    if (!worn) worn = shop->freeItemPreview(shop->currentTabIndex());
    s["preview"] = worn ? json{{"name", worn->name()}, {"layer", Layers::LayerToName(worn->layer())}} : json(nullptr);
  }
  // Only the turn about the vertical axis is reported, as a local angle, so a rotation of the
  // parents does not show in it.
  if (Transform* t = shop->currentRotTfm()) s["turn"] = t->localEulerAngles().y;
  if (SceneObject* fx = shop->lastFxSpawn()) {
    // A count of 0 can mean either that no particle is alive or that the spawned object has no
    // particle system on it.
    auto* ps = fx->GetComponent<ParticleSystem>();
    s["effect"] = {{"name", fx->name()},
                   {"layer", Layers::LayerToName(fx->layer())},
                   {"particles", ps ? ps->particles().size() : 0}};
  }
  return s;
}

// Reports the chest room from the panel's own getters, so reading it changes nothing. Reward types
// appear in two forms: "best" is a word, "item" or "coins", while each chest has a boolean "item"
// beside its coin amount.
json ChestSnapshot(World& world) {
  ChestRoomPanel* room = Shown<ChestRoomPanel>(world);
  json s = {{"shown", room != nullptr}};
  if (!room) return s;
  s["keys"] = room->remainingKeys();
  s["usedKeys"] = room->usedKeys();
  s["best"] = room->bestRewardType() == ChestRewardType::ITEM ? "item" : "coins";
  s["buttons"] = room->buttonsShown();
  json chests = json::array();
  // Empty slots are skipped, so chests are better told apart by "name" than by their place in the
  // list.
  for (auto& c : room->m_chestBehaviours)
    if (ChestBehaviour* b = c.get())
      chests.push_back({{"name", b->sceneObject().name()},
                        {"revealed", b->revealed()},
                        {"best", b->isBestReward()},
                        {"coins", b->coins()},
                        {"item", b->rewardType() == ChestRewardType::ITEM}});
  s["chests"] = chests;
  return s;
}

// Follows the same pattern as the chest room: "shown" first, then the cards in array order without
// empty slots. "reward" is the enum's number.
json CardSnapshot(World& world) {
  BonusCardsPanel* panel = Shown<BonusCardsPanel>(world);
  json s = {{"shown", panel != nullptr}};
  if (!panel) return s;
  json cards = json::array();
  for (auto& c : panel->m_bonusCardArray)
    if (BonusCard* b = c.get())
      cards.push_back(
          {{"faceUp", b->faceUp()}, {"claimed", b->isClaimed}, {"reward", int(b->rewardType)}, {"value", b->gemValue}});
  s["cards"] = cards;
  s["continue"] = panel->continueShown();
  return s;
}

}  // namespace

// Each call pairs a string with a member pointer. The compiler checks the pointer but not the
// string, so renaming a member in C++ forces a change on the right side only, and the string keeps
// the name under which the field is registered. The members must be accessible from this function.
void RegisterMetaScreenTypes(TypeRegistry& t) {
  // Inherit takes the base class both as a type and as a string, and here the two name the same
  // class; keep them in step when a panel's base changes.
  t.Register<ShopPanel>("ShopPanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_shopPreviewContainer", &ShopPanel::m_shopPreviewContainer)
      .Field("m_slideAreaPreview", &ShopPanel::m_slideAreaPreview)
      .Field("m_rawImgTfm", &ShopPanel::m_rawImgTfm)
      .Field("m_previewRotationSpeed", &ShopPanel::m_previewRotationSpeed)
      .Field("m_previewRotSensitivity", &ShopPanel::m_previewRotSensitivity)
      .Field("m_autoRotDelay", &ShopPanel::m_autoRotDelay)
      .Field("m_previewFxSpawnFrq", &ShopPanel::m_previewFxSpawnFrq)
      .Field("m_equipPS", &ShopPanel::m_equipPS)
      .Field("m_horizontalLayoutGroup", &ShopPanel::m_horizontalLayoutGroup)
      .Field("m_tabBtnParent", &ShopPanel::m_tabBtnParent)
      .Field("m_showComingSoonTab", &ShopPanel::m_showComingSoonTab)
      .Field("m_comingSoonTab", &ShopPanel::m_comingSoonTab)
      .Field("m_shopTabBtnPrefab", &ShopPanel::m_shopTabBtnPrefab)
      .Field("m_pagePointManager", &ShopPanel::m_pagePointManager)
      .Field("m_randomBuyBtn", &ShopPanel::m_randomBuyBtn)
      .Field("m_freeMoneyRVBtn", &ShopPanel::m_freeMoneyRVBtn)
      .Field("m_leftArrowBtn", &ShopPanel::m_leftArrowBtn)
      .Field("m_rightArrowBtn", &ShopPanel::m_rightArrowBtn)
      .Field("m_homeBtn", &ShopPanel::m_homeBtn)
      .Field("m_bigSkinBtnLineContainer", &ShopPanel::m_bigSkinBtnLineContainer)
      .Field("m_RVSkinBtnParent", &ShopPanel::m_RVSkinBtnParent)
      .Field("m_gridSkinBtnParent", &ShopPanel::m_gridSkinBtnParent)
      .Field("m_skinBtnPrefab", &ShopPanel::m_skinBtnPrefab)
      .Field("m_btnCountPerPage", &ShopPanel::m_btnCountPerPage);
  // m_pushBtn is the button that the shop_tab action presses; a tab without it is reported there
  // as if the tab did not exist.
  t.Register<ShopTabBtn>("ShopTabBtn")
      .Field("m_pushBtn", &ShopTabBtn::m_pushBtn)
      .Field("m_imgArray", &ShopTabBtn::m_imgArray);
  // Only references are registered here. The item index, claim type and owned or worn state that
  // the shop snapshot reads come from the button's methods.
  t.Register<SkinBtn>("SkinBtn")
      .Field("m_pushBtn", &SkinBtn::m_pushBtn)
      .Field("rectTransform", &SkinBtn::rectTransform)
      .Field("m_selector", &SkinBtn::m_selector)
      .Field("m_rvCache", &SkinBtn::m_rvCache)
      .Field("m_trophyCache", &SkinBtn::m_trophyCache)
      .Field("m_infoContainer", &SkinBtn::m_infoContainer)
      .Field("m_lockContainer", &SkinBtn::m_lockContainer)
      .Field("m_missionContainer", &SkinBtn::m_missionContainer)
      .Field("m_unlockFx", &SkinBtn::m_unlockFx)
      .Field("m_unlockPS", &SkinBtn::m_unlockPS);
  t.Register<ShopPreviewContainer>("ShopPreviewContainer")
      .Field("charaPreviewRotTfm", &ShopPreviewContainer::charaPreviewRotTfm)
      .Field("notOnCharacterItemPreviewParentArray", &ShopPreviewContainer::notOnCharacterItemPreviewParentArray)
      .Field("notOnCharacterItemPreviewRotTfmArray", &ShopPreviewContainer::notOnCharacterItemPreviewRotTfmArray)
      .Field("previewCameraTfm", &ShopPreviewContainer::previewCameraTfm)
      .Field("camTargetTfmArray", &ShopPreviewContainer::camTargetTfmArray)
      .Field("camTweenDuration", &ShopPreviewContainer::camTweenDuration)
      .Field("m_previewParents", &ShopPreviewContainer::m_previewParents);
  t.Register<PagePointManager>("PagePointManager")
      .Field("m_pointPrefab", &PagePointManager::m_pointPrefab)
      .Field("m_points", &PagePointManager::m_points);
  t.Register<PagePoint>("PagePoint")
      .Field("m_rectTransform", &PagePoint::m_rectTransform)
      .Field("m_inner", &PagePoint::m_inner);
  // ChestRoomPanel holds objects of this type in m_chestBehaviours, the array the chest snapshot
  // walks.
  t.Register<ChestBehaviour>("ChestBehaviour")
      .Field("m_button", &ChestBehaviour::m_button)
      .Field("m_coinsText", &ChestBehaviour::m_coinsText)
      .Field("m_skinImage", &ChestBehaviour::m_skinImage)
      .Field("m_closedGO", &ChestBehaviour::m_closedGO)
      .Field("m_openGO", &ChestBehaviour::m_openGO)
      .Field("m_bestGlow", &ChestBehaviour::m_bestGlow)
      .Field("m_openPS", &ChestBehaviour::m_openPS);
  t.Register<ChestIntroKey>("ChestIntroKey")
      .Field("m_keyImg", &ChestIntroKey::m_keyImg)
      .Field("m_backKeyImg", &ChestIntroKey::m_backKeyImg)
      .Field("m_showPS", &ChestIntroKey::m_showPS);
  t.Register<ChestRoomPanel>("ChestRoomPanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_introKeyCanvasGroup", &ChestRoomPanel::m_introKeyCanvasGroup)
      .Field("m_introKeyArray", &ChestRoomPanel::m_introKeyArray)
      .Field("m_bestRewardCanvasGroup", &ChestRoomPanel::m_bestRewardCanvasGroup)
      .Field("m_bestRewardRectTfm", &ChestRoomPanel::m_bestRewardRectTfm)
      .Field("m_bestRewardCheck", &ChestRoomPanel::m_bestRewardCheck)
      .Field("m_coinsRewardHolder", &ChestRoomPanel::m_coinsRewardHolder)
      .Field("m_coinsRewardText", &ChestRoomPanel::m_coinsRewardText)
      .Field("m_skinRewardHolder", &ChestRoomPanel::m_skinRewardHolder)
      .Field("m_skinRewardImage", &ChestRoomPanel::m_skinRewardImage)
      .Field("m_chestBannerRctTfm", &ChestRoomPanel::m_chestBannerRctTfm)
      .Field("m_chestBehaviours", &ChestRoomPanel::m_chestBehaviours)
      .Field("m_keyContainerCanvasGroup", &ChestRoomPanel::m_keyContainerCanvasGroup)
      .Field("m_keyContainerRectTfm", &ChestRoomPanel::m_keyContainerRectTfm)
      .Field("m_keyRectTfmArray", &ChestRoomPanel::m_keyRectTfmArray)
      .Field("m_btnContainerCanvasGroup", &ChestRoomPanel::m_btnContainerCanvasGroup)
      .Field("m_btnContainerRectTfm", &ChestRoomPanel::m_btnContainerRectTfm)
      .Field("m_rewardedKeysButton", &ChestRoomPanel::m_rewardedKeysButton)
      .Field("m_noThanksBtn", &ChestRoomPanel::m_noThanksBtn);
  // The fields isClaimed, rewardType and gemValue, which the card snapshot reads, are not
  // registered: what is listed here is the card's index and its references.
  t.Register<BonusCard>("BonusCard")
      .Field("m_btnIndex", &BonusCard::m_btnIndex)
      .Field("m_mainCardPushBtn", &BonusCard::m_mainCardPushBtn)
      .Field("m_frontFaceGOArray", &BonusCard::m_frontFaceGOArray)
      .Field("m_itemImg", &BonusCard::m_itemImg)
      .Field("m_gemValueTxtArray", &BonusCard::m_gemValueTxtArray)
      .Field("m_cardTfm", &BonusCard::m_cardTfm)
      .Field("m_cardParentRect", &BonusCard::m_cardParentRect)
      .Field("m_AnotherCardFreeRVBtn", &BonusCard::m_AnotherCardFreeRVBtn);
  t.Register<BonusCardsPanel>("BonusCardsPanel")
      .Inherit<AUIPanel>("AUIPanel")
      .Field("m_bannerMaskRectTfm", &BonusCardsPanel::m_bannerMaskRectTfm)
      .Field("m_bonusCardArray", &BonusCardsPanel::m_bonusCardArray)
      .Field("m_zoomedCardParent", &BonusCardsPanel::m_zoomedCardParent)
      .Field("m_zoomModal", &BonusCardsPanel::m_zoomModal)
      .Field("m_revealPSArray", &BonusCardsPanel::m_revealPSArray)
      .Field("m_claimPS", &BonusCardsPanel::m_claimPS)
      .Field("m_zoomBtnCanvasGroup", &BonusCardsPanel::m_zoomBtnCanvasGroup)
      .Field("m_zoomBtnContainerRect", &BonusCardsPanel::m_zoomBtnContainerRect)
      .Field("m_autoEquipBtn", &BonusCardsPanel::m_autoEquipBtn)
      .Field("m_autoEquipTickGO", &BonusCardsPanel::m_autoEquipTickGO)
      .Field("m_getBtn", &BonusCardsPanel::m_getBtn)
      .Field("m_continueBtn", &BonusCardsPanel::m_continueBtn)
      .Field("m_continueBtnText", &BonusCardsPanel::m_continueBtnText);
  // This popup builds on AClosablePopup, while RatingPopup below builds directly on AUIPopup.
  t.Register<SettingsPopup>("SettingsPopup")
      .Inherit<AClosablePopup>("AClosablePopup")
      .Field("m_vibrationBtn", &SettingsPopup::m_vibrationBtn)
      .Field("m_vibrationText", &SettingsPopup::m_vibrationText)
      .Field("m_vibrationImg", &SettingsPopup::m_vibrationImg)
      .Field("m_vibrationON", &SettingsPopup::m_vibrationON)
      .Field("m_vibrationOFF", &SettingsPopup::m_vibrationOFF)
      .Field("m_inputNameBtn", &SettingsPopup::m_inputNameBtn)
      .Field("m_inputNameField", &SettingsPopup::m_inputNameField)
      .Field("m_nameColorOnEdit", &SettingsPopup::m_nameColorOnEdit)
      .Field("m_useEditNameCanvas", &SettingsPopup::m_useEditNameCanvas)
      .Field("m_nameEditCanvas", &SettingsPopup::m_nameEditCanvas)
      .Field("m_nameEditCanvasText", &SettingsPopup::m_nameEditCanvasText)
      .Field("m_privacyBtn", &SettingsPopup::m_privacyBtn)
      .Field("m_versionText", &SettingsPopup::m_versionText);
  t.Register<RatingPopup>("RatingPopup")
      .Inherit<AUIPopup>("AUIPopup")
      .Field("m_likeLayout", &RatingPopup::m_likeLayout)
      .Field("m_yesLikeButton", &RatingPopup::m_yesLikeButton)
      .Field("m_noLikeButton", &RatingPopup::m_noLikeButton)
      .Field("m_likeParticles", &RatingPopup::m_likeParticles)
      .Field("m_rateLayout", &RatingPopup::m_rateLayout)
      .Field("m_yesRateButton", &RatingPopup::m_yesRateButton)
      .Field("m_noRateButton", &RatingPopup::m_noRateButton)
      .Field("m_topLayout", &RatingPopup::m_topLayout)
      .Field("m_storeUrl", &RatingPopup::m_storeUrl);
}

// Registers the types first, then the scenario actions, then the snapshots. Most of the lambdas
// capture the host by reference, so the host must outlive its scenario and its snapshots. The
// screens are not captured, and a scene change between two steps therefore leaves no stale pointer
// behind.
void RegisterMetaScreensModule(Host& host) {
  RegisterMetaScreenTypes(host.types());
  auto& a = host.scenario();
  a.Register("shop_tab", "press the shop's tab {\"index\"} (the content type)", [&host](const json& s) {
    int index = IntField(s, "index", "shop_tab");
    ShopPanel* shop = Shown<ShopPanel>(host.world());
    if (!shop) throw std::invalid_argument("shop_tab: the shop is not shown");
    ShopTabBtn* tab = nullptr;
    // The index is compared with the tab's type index, not with its place in the row, so index 2
    // may well be the first button. Should two tabs share a type, the last one wins.
    for (auto& t : shop->tabButtons())
      if (t && t->typeIndex() == index) tab = t.get();
    if (!tab || !tab->m_pushBtn)
      throw std::invalid_argument("shop_tab: no tab " + std::to_string(index) + " (the shop has " +
                                  std::to_string(shop->tabCount()) + ")");
    // The layout is brought up to date before the button's centre is read; otherwise the press
    // could go to where the tab was before.
    UIEventSystem::LayoutAll();
    int before = tab->m_pushBtn->clickCount();
    Vector2 p = tab->m_pushBtn->rectTransform()->screenCenter();
    Press(p);
    // The press counts as done if the button registered a click or the wanted tab is open.
    // Pressing the tab that is already open therefore passes even when the button ignores it. Only
    // when both tests fail is the step an error.
    if (tab->m_pushBtn->clickCount() == before && shop->currentTabIndex() != index) {
      // Casts at the same point to find out what lies on top there, purely to name it in the
      // message.
      Graphic* top = UIEventSystem::Raycast(p);
      throw std::invalid_argument("shop_tab " + std::to_string(index) + ": the press at (" + std::to_string(int(p.x)) +
                                  ", " + std::to_string(int(p.y)) + ") did not reach the tab" +
                                  (top ? " (it landed on '" + top->sceneObject().name() + "')" : "") +
                                  (tab->m_pushBtn->clickable() ? "" : "; the tab is not clickable"));
    }
  });
  a.Register("shop_page", "open page {\"index\"} of the shop's open tab", [&host](const json& s) {
    int index = IntField(s, "index", "shop_page");
    ShopPanel* shop = Shown<ShopPanel>(host.world());
    if (!shop) throw std::invalid_argument("shop_page: the shop is not shown");
    // This goes to the panel directly instead of pressing an arrow. ShowPage answers false when it
    // does not open the page, and the message gives the page count and, if CanClick is false, adds
    // that the shop is busy.
    if (!shop->ShowPage(index))
      throw std::invalid_argument("shop_page " + std::to_string(index) + ": the tab has " +
                                  std::to_string(shop->currentTabPageCount()) + " pages" +
                                  (shop->CanClick() ? "" : " and the shop is busy"));
  });
  a.Register(
      "drag", "drag a finger across the visible slide area {\"name\"} by {\"dx\"} pixels over 6 frames",
      [&host](const json& s) {
        if (!s.contains("name") || !s["name"].is_string()) throw std::invalid_argument("drag needs a string 'name'");
        if (!s.contains("dx") || !s["dx"].is_number()) throw std::invalid_argument("drag needs a number 'dx'");
        std::string name = s["name"].get<std::string>();
        SlideArea* area = nullptr;
        std::vector<SlideArea*> all;
        host.world().FindObjectsOfType(all);
        // There is no break, so of several active areas with the same name the last one found is
        // used.
        for (SlideArea* a2 : all)
          if (a2->sceneObject().name() == name && a2->isActiveAndEnabled()) area = a2;
        if (!area) throw std::invalid_argument("drag '" + name + "': no active slide area has that name");
        float dx = s["dx"].get<float>();
        Vector4 r = area->m_rect;
        Vector2 size = Input::screenSize();
        // The rectangle is x, y, width, height: {100, 200, 400, 300} starts the drag at (300,
        // 350). An area with no width yet falls back to the centre of the screen.
        Vector2 start = r.z > 0 ? Vector2{r.x + r.z * 0.5f, r.y + r.w * 0.5f} : size * 0.5f;
        WindowInput::DispatchPointer({0, PointerPhase::Down, start});
        constexpr int kSteps = 6;
        // The finger goes down now and moves once in each of the next 6 frames, by even parts of
        // dx: 120 pixels give offsets 20, 40, 60, 80, 100 and 120. Counting from 1 makes the last
        // move land on the full distance. The lambdas copy start, dx and i, because the action has
        // returned long before they run.
        for (int i = 1; i <= kSteps; ++i)
          DelayedActionManager::NewFrameDelayed(
              [start, dx, i] {
                WindowInput::DispatchPointer({0, PointerPhase::Move, start + Vector2{dx * float(i) / kSteps, 0}});
              },
              i);
        // The finger lifts at the end point one frame after the last move, in frame 7, so the full
        // distance is seen with the finger still down. The step itself returns at once; a
        // following step that depends on the drag has to let those frames pass.
        DelayedActionManager::NewFrameDelayed(
            [start, dx] {
              WindowInput::DispatchPointer({0, PointerPhase::Up, start + Vector2{dx, 0}});
            },
            kSteps + 1);
      });
  a.Register("rate_prompt", "the rating package: {\"refuse\": true|false} to refuse or allow its prompt",
             [](const json& s) {
               // Only a JSON boolean is accepted; 1 or "true" is refused. The setting goes to
               // RatePrompt's static interface, so it is not tied to the host or to an open popup.
               if (!s.contains("refuse") || !s["refuse"].is_boolean())
                 throw std::invalid_argument("rate_prompt needs a boolean 'refuse'");
               RatePrompt::SetRefuse(s["refuse"].get<bool>());
             });
  a.Register("bonus_cards", "switch the bonus cards after a win on or off: {\"enabled\": true|false}",
             [](const json& s) {
               if (!s.contains("enabled") || !s["enabled"].is_boolean())
                 throw std::invalid_argument("bonus_cards needs a boolean 'enabled'");
               // This changes the configuration in memory and saves nothing, unlike set_keys
               // below.
               ApplicationManager::config().application.enableBonusCardPanel = s["enabled"].get<bool>();
             });
  a.Register("set_keys", "cheat: the saved key count becomes {\"count\"}", [](const json& s) {
    int count = IntField(s, "count", "set_keys");
    // Zero is allowed and empties the key count; a negative number is refused before the saved
    // data is touched.
    if (count < 0) throw std::invalid_argument("set_keys needs a count of at least 0");
    ApplicationManager::datas().SetKeyCount(count);
    // Written out at once, so the new count does not depend on a later save.
    ApplicationManager::SaveGameDatas();
  });
  a.Register("open_panel", "open the panel of class {\"name\"} (a history entry, the current panel closing)",
             [&host](const json& s) {
               if (!s.contains("name") || !s["name"].is_string())
                 throw std::invalid_argument("open_panel needs a string 'name'");
               AUIManager* ui = host.world().FindObjectOfType<AUIManager>();
               if (!ui) throw std::invalid_argument("open_panel: no UI manager in the scene");
               std::string name = s["name"].get<std::string>();
               // Panels are matched by the class name TypeName gives, not by their object's name
               // in the scene, and empty entries are skipped. The first match opens and the action
               // returns, so the throw below is reached only when nothing matched.
               for (auto& p : ui->m_panels)
                 if (p && TypeName(p->GetType()) == name) {
                   // The panel is opened by its run-time type, because its class is known here
                   // only as text.
                   ui->OpenPanel(p->GetType(), 0, false, true, false, false, true);
                   return;
                 }
               throw std::invalid_argument("open_panel: the UI has no panel '" + name + "'");
             });
  a.Register("open_popup", "open the popup of class {\"name\"}", [&host](const json& s) {
    if (!s.contains("name") || !s["name"].is_string()) throw std::invalid_argument("open_popup needs a string 'name'");
    AUIManager* ui = host.world().FindObjectOfType<AUIManager>();
    if (!ui) throw std::invalid_argument("open_popup: no UI manager in the scene");
    std::string name = s["name"].get<std::string>();
    // typeid(*p) gives the popup's actual class rather than the base type of the list. The popup
    // is then opened by pointer, so of two popups of the same class the first in the list is the
    // one that opens.
    for (auto& p : ui->m_popups)
      if (p && TypeName(typeid(*p)) == name) {
        ui->OpenPopup(p.get(), 0, false);
        return;
      }
    throw std::invalid_argument("open_popup: the UI has no popup '" + name + "'");
  });
  // The snapshots are built afresh at each request, so they show the world as it is then and not
  // as it was at registration.
  host.AddSnapshot("shop", [&host] { return ShopSnapshot(host.world()); });
  host.AddSnapshot("chests", [&host] { return ChestSnapshot(host.world()); });
  host.AddSnapshot("cards", [&host] { return CardSnapshot(host.world()); });
  host.AddSnapshot("settings", [&host] {
    GameDatas& d = ApplicationManager::datas();
    // Starts as an empty array, so with no recorded calls "ratePrompt" is [] and not null.
    json calls = json::array();
    for (auto& c : RatePrompt::Calls()) calls.push_back(c);
    // Stays null if there is no UI manager, no main panel or no name text. Otherwise it holds the
    // text as displayed, while "playerName" below is the stored name, so comparing the two shows
    // whether the menu has followed a change. "richText" tells whether markup in the name would be
    // interpreted.
    json menu = nullptr;
    if (AUIManager* ui = host.world().FindObjectOfType<AUIManager>(); ui && ui->HasPanel(typeid(MainPanel)))
      if (Text* t = ui->GetPanel<MainPanel>()->m_playerNameText.get())
        menu = {{"text", t->text()}, {"richText", t->m_richText}};
    return json{{"vibration", d.isVibrationActive()},
                {"menuName", menu},
                {"haptics", ApplicationManager::hapticsEnabled},
                {"playerName", d.playerName()},
                {"rateboxShown", d.rateboxShown()},
                {"ratePrompt", calls}};
  });
}

}  // namespace Nubra
