/*
 * Builds a fresh progression scene for each test on MetaTest, in two stages. The constructor
 * registers component types, fills the template library and puts it behind GameServices, while the
 * scene pointers are still null. Start then hands a catalogue and configuration to
 * ApplicationManager, boots, installs the test ads and wires the rig, canvas and managers, so it
 * has to run before OpenShop or any use of those pointers. Tests act through Button and Click and
 * read the outcome from the panels or datas(). The destructor undoes the shared static set-up.
 */
#pragma once
// The progression screens as the game ships them: the real screen templates under a scaled
// canvas with the main scene's UI manager and scene manager, a catalogue of the test's own
// shape whose contents are small templates, a preview rig, and advertisements that answer
// when the test says so.
#include <fstream>
#include <string>
#include <vector>

#include "gameplay/car/CarModel.h"
#include "gameplay/car/Wheel.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/camera/Camera.h"
#include "platform/effects/EffectsModule.h"
#include "platform/packages/UrlOpener.h"
#include "platform/rating/RatePrompt.h"
#include "platform/runtime/Layers.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/ui/UIModule.h"
#include "sdk/facade/QZSDK.h"
#include "tests/ui/TestAds.h"
#include "tests/ui/UITestSupport.h"
#include "ui/chests/BonusCardsPanel.h"
#include "ui/chests/ChestRoomPanel.h"
#include "ui/main/MainPanel.h"
#include "ui/main/MainSceneManager.h"
#include "ui/main/MainSceneUIManager.h"
#include "ui/meta/MetaScreensModule.h"
#include "ui/module/UIModule.h"
#include "ui/settings/RatingPopup.h"
#include "ui/settings/SettingsPopup.h"
#include "ui/shop/ShopPanel.h"
#include "ui/shop/ShopPreviewContainer.h"
#include "ui/shop/SkinBtn.h"

namespace Nubra::Test {

using Mireo::VidavIzudid::QZSDK;

// Routes content creation into the test's library. An empty reference gives null without touching
// lib; any other needs lib set first, which MetaTest's constructor does. The pointer is borrowed,
// not owned.
struct LibraryServices : GameServices {
  TemplateLibrary* lib = nullptr;
  SceneObject* InstantiateLocal(const TemplateRef& ref, Transform* parent) override {
    return ref.empty() ? nullptr : lib->Instantiate(ref.id, parent);
  }
};

class MetaTest : public UITest {
 protected:
  MetaTest() : lib(types) {
    Layers::Reset();
    // The same number as the camera's culling mask in BuildRig and the layer the tests expect on
    // preview copies; change them together.
    Layers::Define(15, "Shop");
    RegisterUITypes(types);
    RegisterEffectsTypes(types);
    RegisterGameplayTypes(types);
    RegisterScreenTypes(types);
    RegisterMetaScreenTypes(types);
    for (const char* id : {"ui/shop_panel", "ui/shop_tab_btn", "ui/skin_btn", "ui/page_point", "ui/chest_room",
                           "ui/bonus_cards", "ui/settings_popup", "ui/rating_popup"})
      lib.Add(id, Load(id), id);
    // Contents: a car with its physics parts, a wheel, a short effect.
    lib.Add("test/car", nlohmann::json::parse(R"({"name": "TestCar", "components": [{"type": "CarModel"}],
        "children": [{"name": "WheelFL", "components": [{"type": "Wheel"}]}, {"name": "Body"}]})"));
    lib.Add("test/wheel", nlohmann::json::parse(R"({"name": "TestWheel"})"));
    lib.Add("test/fx", nlohmann::json::parse(R"({"name": "TestFx", "components": [{"type": "ParticleSystem",
        "m_looping": false, "m_burstCount": 3, "m_destroyWhenDone": true}]})"));
    // Runs after the last Add, so the eight screens and the three content templates are all in the
    // library by then.
    lib.Validate();
    services.lib = &lib;
    GameServices::Install(&services);
    RatePrompt::Reset();
    UrlOpener::Reset();
    // Keys pressed in a frame count for that frame only, as the input module makes them.
    endOfFrame = world->onEndOfFrame.Subscribe([] { Input::EndFrame(); });
  }
  // The body runs while the members and the base class's world still exist, so the subscription
  // and the installed services are released before the objects behind them go. It also runs for a
  // test that never called Start.
  ~MetaTest() override {
    world->onEndOfFrame.Unsubscribe(endOfFrame);
    GameServices::Uninstall(&services);
    TestAds::Uninstall();
    RatePrompt::Reset();
    UrlOpener::Reset();
    Layers::Reset();
  }

  // A file that is missing or is not valid JSON makes the parse throw, which fails the test in the
  // fixture's constructor.
  static nlohmann::json Load(const std::string& id) {
    std::ifstream in(std::string(NUBRA_SOURCE_DIR) + "/data/templates/" + id + ".json");
    return nlohmann::json::parse(in);
  }

  // One content type: its instantiation kind, prices and the claim types of its items.
  struct TypeSpec {
    UnlockableContentInstantiationType kind;
    // One entry per item; its position is the item's index within the type.
    std::vector<ClaimType> claims;
    int firstPrice = 100, classicPrice = 500;
  };
  // A spec's position becomes its content type, so the first spec is type 0. Items keep the order
  // of their claims, and icons are numbered from both: the third item of the second spec gets
  // "icon_1_2".
  static GameAssets Catalogue(const std::vector<TypeSpec>& specs) {
    GameAssets a;
    const char* refs[] = {"test/car", "test/wheel", "test/fx"};
    for (size_t t = 0; t < specs.size(); ++t) {
      UnlockableContentInfo info;
      info.unlockableContentType = UnlockableContentType(t);
      info.unlockableContentInstantiationType = specs[t].kind;
      info.firstBuyPrice = specs[t].firstPrice;
      info.classicBuyPrice = specs[t].classicPrice;
      info.tabIcon = "tab_cars";
      int k = 0;
      for (ClaimType c : specs[t].claims) {
        UnlockableContent content;
        content.unlockableContentType = info.unlockableContentType;
        content.claimType = c;
        content.icon = "icon_" + std::to_string(t) + "_" + std::to_string(k++);
        // The kind's numeric value picks the template, so refs has to follow the enum's order and
        // a kind beyond 2 would read past its end.
        content.contentToLoad.id = refs[int(specs[t].kind)];
        info.unlockableContentArray.push_back(content);
      }
      a.unlockableContentInfoArray.push_back(info);
    }
    return a;
  }
  // Tests rely on these positions: in type 0, items 0, 1, 3 and 5 are shop items, item 2 is the
  // video item and item 4 belongs to the win panel.
  static GameAssets DefaultCatalogue() {
    using C = ClaimType;
    using K = UnlockableContentInstantiationType;
    return Catalogue({{K::ON_CHARACTER, {C::Shop, C::Shop, C::RV, C::Shop, C::WinPanel, C::Shop}},
                      {K::FREE_ITEM, {C::Shop, C::Shop, C::RV}},
                      {K::FX, {C::Shop, C::Shop}}});
  }

  // Boots the root with this catalogue and configuration, then builds the scene.
  void Start(const GameAssets& assets, GameConfigData cfg = Config()) {
    ApplicationManager::SetDesignerData(cfg, assets);
    Boot();
    ads.Install();
    BuildScene();
  }
  // Returned by value, so a test can alter its copy, such as turning enableAds off, and pass that
  // to Start.
  static GameConfigData Config() {
    GameConfigData c;
    c.application.enableAds = true;
    c.ads.gamesBeforeFirstInterstitial = 0;
    c.ui.chestSmallCoinsGainArray = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    c.ui.bonusCardGemSmallRewardAvailableArray = {5, 6};
    c.ui.bonusCardGemBigRewardAvailableArray = {100, 200};
    return c;
  }

  void BuildScene() {
    rig = BuildRig();
    root = CanvasRoot();
    main = MakePanel<MainPanel>(root, "MainPanel");
    SceneObject* p = Child("Processing", &root->transform());
    // Switched off before the popup component is added, so m_message is in place before the popup
    // is ever shown.
    p->SetActive(false);
    processing = p->AddComponent<ProcessingPopup>();
    processing->m_message = Child("Message", &p->transform())->AddComponent<Text>();
    // Only ids added to the library in the constructor can be used here.
    auto screen = [&](const char* id) { return lib.Instantiate(id, &root->transform()); };
    shop = screen("ui/shop_panel")->GetComponent<ShopPanel>();
    chests = screen("ui/chest_room")->GetComponent<ChestRoomPanel>();
    cards = screen("ui/bonus_cards")->GetComponent<BonusCardsPanel>();
    settings = screen("ui/settings_popup")->GetComponent<SettingsPopup>();
    rating = screen("ui/rating_popup")->GetComponent<RatingPopup>();
    ui = root->AddComponent<MainSceneUIManager>();
    ui->m_panels = {main, shop, chests, cards};
    ui->m_popups = {settings, rating};
    ui->m_processingPopup = processing;
    scene = root->AddComponent<MainSceneManager>();
    scene->m_uiManager = ui;
    // Comes after the managers' references are filled in, so whatever activation starts finds them
    // set. The two frames after it must bring up the main panel.
    root->SetActive(true);
    Step(2);
    ASSERT_EQ(ui->currentPanel(), main);
  }

  // The preview rig: a car parent, a wheel and an effect spot, a camera and its poses.
  ShopPreviewContainer* BuildRig() {
    SceneObject* r = world->CreateObject("ShopPreview");
    r->SetActive(false);
    // A null parent means the rig's own object, not the top of the scene, so these spots go on and
    // off with the rig.
    auto obj = [&](const char* name, Vector3 at, Transform* parent) {
      SceneObject* o = world->CreateObject(name, parent ? parent : &r->transform());
      o->transform().SetPosition(at);
      return o;
    };
    auto* c = r->AddComponent<ShopPreviewContainer>();
    SceneObject* turn = obj("Turntable", {0, -400, 0}, nullptr);
    // Hangs under the turntable, so turning charaPreviewRotTfm turns the car with it.
    SceneObject* car = obj("CarParent", {0, -400, 0}, &turn->transform());
    // Fills slot 0 of the two arrays below, which keeps the wheel at 1 and the effect at 2,
    // matching their tabs in DefaultCatalogue.
    SceneObject* unused = obj("Unused", {}, nullptr);
    SceneObject* wheel = obj("WheelSpot", {10, -400, 0}, nullptr);
    SceneObject* fx = obj("FxSpot", {20, -400, 0}, nullptr);
    SceneObject* cam = obj("PreviewCamera", {0, -397, -9}, nullptr);
    auto* camera = cam->AddComponent<Camera>();
    camera->m_cullingMask = LayerMask(1u << 15);
    camera->m_targetTexture = "rt:shop_preview";
    std::vector<Ref<SceneObject>> poses;
    // Gives (0, -397, -9), (10, -396, -9) and (20, -395, -9): the x values line up with the car,
    // wheel and effect spots, and pose 0 is where the camera starts.
    for (int i = 0; i < 3; ++i) poses.push_back(obj("Pose", {10.0f * float(i), -397.0f + float(i), -9}, nullptr));
    c->charaPreviewRotTfm = turn;
    c->notOnCharacterItemPreviewParentArray = {unused, wheel, fx};
    c->notOnCharacterItemPreviewRotTfmArray = {unused, wheel, fx};
    c->previewCameraTfm = cam;
    c->camTargetTfmArray = poses;
    // The camera test depends on this: it expects the move unfinished after 0.25 s and complete
    // after 0.6 s.
    c->camTweenDuration = 0.5f;
    c->m_previewParents = {car};
    r->SetActive(true);
    return c;
  }

  // Needs Start first. The 0.8 s lets the opening finish, so the test begins with a shop that
  // accepts clicks. A failed ASSERT leaves only this helper, not the calling test.
  void OpenShop() {
    ui->OpenPanel<ShopPanel>(0, false, true, true, false, true);
    StepSeconds(0.8);
    ASSERT_TRUE(shop->CanClick());
  }
  // Finds the first active, enabled button of that name, or null, so tests also use it to ask
  // whether a button is shown. One that is visible but not interactable is still returned.
  PushButton* Button(const std::string& name) {
    std::vector<PushButton*> all;
    world->FindObjectsOfType(all);
    for (PushButton* b : all)
      if (b->sceneObject().name() == name && b->isActiveAndEnabled()) return b;
    return nullptr;
  }
  // Taps a button through the pointer route, as a finger does.
  bool Click(const std::string& name) {
    PushButton* b = Button(name);
    if (!b) return false;
    // Success is judged by the count rising, so the result is false both when no such button is
    // shown and when the tap did not register. The button has to outlive the frame, as its count
    // is read again afterwards.
    int before = b->clickCount();
    Tap(*b);
    Step();
    return b->clickCount() > before;
  }
  GameDatas& datas() { return ApplicationManager::datas(); }

  // Declared ahead of lib because members are built in declaration order and lib's constructor
  // takes it.
  TypeRegistry types;
  TemplateLibrary lib;
  SubscriptionId endOfFrame = 0;
  LibraryServices services;
  TestAds ads;
  // This and the pointers below are borrowed from the scene and stay null until BuildScene fills
  // them.
  ShopPreviewContainer* rig = nullptr;
  SceneObject* root = nullptr;
  MainPanel* main = nullptr;
  ProcessingPopup* processing = nullptr;
  ShopPanel* shop = nullptr;
  ChestRoomPanel* chests = nullptr;
  BonusCardsPanel* cards = nullptr;
  SettingsPopup* settings = nullptr;
  RatingPopup* rating = nullptr;
  MainSceneUIManager* ui = nullptr;
  MainSceneManager* scene = nullptr;
};

}  // namespace Nubra::Test
