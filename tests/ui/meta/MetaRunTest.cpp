// The game binary with the progression screens: the chest room after a win with three keys,
// a skin bought in the shop worn by the next level's car, the settings' privacy link, and
// screenshots of the shop with its preview, the chest room and the bonus cards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/support/GameRun.h"
#include "tests/support/HostRun.h"
#include "tests/support/Picture.h"

namespace {

using nlohmann::json;

std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& name, const std::string& script,
                          double seconds, const std::string& extra = "") {
  return Testing::RunGameBinary(dir, name, script, seconds, 5, extra);
}

using Testing::OfType;

std::vector<std::string> Failures(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (auto& e : events)
    if (e.value("type", "") == "log" && e.value("text", "").find("Scenario step") != std::string::npos)
      out.push_back(e["text"]);
  return out;
}

// A won level with three keys: the win panel's payout leads to the chest room; three keys open
// three chests (an item chest goes through the item unlock popup, claimed by a video); no
// thanks leads to the menu and the next level; the shop buys a random skin, wears it, and
// the next level's car wears it too.
TEST(MetaRunTest, AWinWithThreeKeysOpensTheChestRoomAndABoughtSkinIsWornByTheNextLevelsCar) {
  Testing::ScratchFolder dir("ui-meta-run");
  auto events = RunGame(dir, "run", R"([
    {"at": 3.0, "do": "set_keys", "count": 3},
    {"at": 4.3, "do": "click", "name": "StartButton"},
    {"at": 5.5, "do": "kill", "count": 25},
    {"at": 6.0, "do": "level_won"},
    {"at": 10.2, "do": "click", "name": "WinPanel_MultiplyFree"},
    {"at": 16.0, "do": "click", "name": "Chest1"},
    {"at": 16.5, "do": "ad_next", "kind": "rewarded", "outcome": "rewarded"},
    {"at": 18.0, "do": "click", "name": "ItemUnlockPopup_ShopType_ClaimBtn_RV"},
    {"at": 21.0, "do": "click", "name": "Chest3"},
    {"at": 21.5, "do": "ad_next", "kind": "rewarded", "outcome": "rewarded"},
    {"at": 23.0, "do": "click", "name": "ItemUnlockPopup_ShopType_ClaimBtn_RV"},
    {"at": 26.0, "do": "click", "name": "Chest5"},
    {"at": 26.5, "do": "ad_next", "kind": "rewarded", "outcome": "rewarded"},
    {"at": 28.0, "do": "click", "name": "ItemUnlockPopup_ShopType_ClaimBtn_RV"},
    {"at": 30.5, "do": "snapshot"},
    {"at": 31.0, "do": "click", "name": "ChestRoom_NoThanksBtn"},
    {"at": 32.6, "do": "click", "name": "ItemUnlockPopup_ShopType_SimpleClaimBtn"},
    {"at": 34.0, "do": "add_soft_currency", "amount": 2000},
    {"at": 34.5, "do": "click", "name": "ShopButton"},
    {"at": 36.0, "do": "click", "name": "Shop_UnlockRndBtn_CAR"},
    {"at": 38.5, "do": "snapshot"},
    {"at": 38.6, "do": "click", "name": "Shop_HomeBtn"},
    {"at": 40.0, "do": "click", "name": "StartButton"},
    {"at": 41.0, "do": "snapshot"}
  ])",
                        42.0);
  // The item popup's claim is pressed only when a chest held the item.
  std::vector<std::string> failures;
  for (auto& f : Failures(events))
    if (f.find("ItemUnlockPopup_ShopType_ClaimBtn_RV") == std::string::npos) failures.push_back(f);
  EXPECT_TRUE(failures.empty()) << failures[0];
  auto next = OfType(events, "win_next");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0]["panel"], "ChestRoomPanel");
  auto opened = OfType(events, "chest_opened");
  ASSERT_EQ(opened.size(), 3u);
  int coins = 0, items = 0;
  for (auto& o : opened) {
    if (o["reward"].contains("coins")) coins += o["reward"]["coins"].get<int>();
    if (o["reward"].contains("item")) ++items;
  }
  EXPECT_EQ(opened.back()["keysLeft"], 0);
  int paid = 0;
  for (auto& p : OfType(events, "payout")) paid += p["total"].get<int>();
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 3u);
  // The saved data holds the room's rewards: no key left, the coins, any item won.
  json saved = snaps[0]["app"]["saved"];
  EXPECT_EQ(saved["keyCount"], 0);
  EXPECT_EQ(saved["softCurrency"], paid + coins);
  size_t owned = 0;
  for (auto& e : saved["unlockableContentDataList"]) owned += e["unlockedContentList"].size();
  EXPECT_EQ(owned, 3u + size_t(items));
  EXPECT_EQ(OfType(events, "chest_room_left").size(), 1u);
  // The random skin: bought, worn, shown by the preview and on the car of the next level.
  auto bought = OfType(events, "shop_item_bought");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]["contentType"], 0);
  int index = bought[0]["index"];
  auto worn = OfType(events, "shop_item_worn");
  ASSERT_FALSE(worn.empty());
  EXPECT_EQ(worn.back()["index"], index);
  json shop = snaps[1]["shop"];
  EXPECT_EQ(shop["preview"]["layer"], "Shop");
  EXPECT_EQ(shop["camera"]["films"], json::array({"Shop"}));
  EXPECT_EQ(shop["camera"]["target"], "rt:shop_preview");
  EXPECT_EQ(snaps[2]["ui"]["currentPanel"], "GamePanel");
  std::string model = snaps[2]["shop"].value("playerCarModel", "");
  EXPECT_EQ(shop["preview"]["name"], model) << "the preview and the level's car wear the same skin";
  EXPECT_NE(model, "CarModelDefault");
  EXPECT_EQ(snaps[2]["app"]["saved"]["unlockableContentDataList"][0]["currentUnlockableContentID"], index);
}

TEST(MetaRunTest, TheSettingsChangeTheSavedSettingsAndOpenThePolicyInTheBrowser) {
  Testing::ScratchFolder dir("ui-meta-settings");
  auto events = RunGame(dir, "settings", R"([
    {"at": 2.3, "do": "open_popup", "name": "SettingsPopup"},
    {"at": 3.0, "do": "click", "name": "Settings_VibrationBtn"},
    {"at": 3.2, "do": "click", "name": "Settings_NameBtn"},
    {"at": 3.3, "do": "type_text", "name": "NameField", "text": "zoë <b>"},
    {"at": 3.5, "do": "click", "name": "Settings_PrivacyBtn"},
    {"at": 3.8, "do": "snapshot"}
  ])",
                        4.0);
  EXPECT_TRUE(Failures(events).empty()) << Failures(events)[0];
  auto changes = OfType(events, "settings_changed");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["vibration"], false);
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snaps[0]["settings"]["vibration"], false);
  EXPECT_EQ(snaps[0]["settings"]["haptics"], false);
  EXPECT_EQ(snaps[0]["settings"]["playerName"], "ZOË <B>");
  // The menu shows the new name at once, as typed.
  EXPECT_EQ(snaps[0]["settings"]["menuName"]["text"], "ZOË <B>");
  EXPECT_EQ(snaps[0]["settings"]["menuName"]["richText"], false);
  auto privacy = OfType(events, "settings_privacy");
  ASSERT_EQ(privacy.size(), 1u);
  EXPECT_EQ(privacy[0]["url"], snaps[0]["consent"]["privacyPolicyUrl"]);
  EXPECT_EQ(privacy[0]["opened"], !privacy[0]["url"].get<std::string>().empty());
  EXPECT_EQ(snaps[0]["consent"]["privacyDialogOpen"], false) << "the browser, never the consent view";
}

// The shop's tabs, pages and preview by script: a finger drag turns the preview against the
// drag, the automatic turn waits, another tab moves the camera to its stand.
TEST(MetaRunTest, ScriptedTabsPagesAndAFingerDragOnThePreview) {
  Testing::ScratchFolder dir("ui-meta-drag");
  auto events = RunGame(dir, "drag", R"([
    {"at": 2.3, "do": "open_panel", "name": "ShopPanel"},
    {"at": 3.2, "do": "snapshot"},
    {"at": 3.3, "do": "drag", "name": "PreviewSlide", "dx": 240},
    {"at": 3.5, "do": "snapshot"},
    {"at": 3.6, "do": "shop_page", "index": 5},
    {"at": 3.7, "do": "shop_tab", "index": 1},
    {"at": 4.5, "do": "snapshot"}
  ])",
                        4.7);
  auto failures = Failures(events);
  ASSERT_EQ(failures.size(), 1u) << "only the page that does not exist";
  EXPECT_NE(failures[0].find("shop_page 5: the tab has 1 pages"), std::string::npos) << failures[0];
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 3u);
  auto yaw = [](const json& s) {
    double y = s["shop"]["turn"].get<double>();
    return y > 180 ? y - 360 : y;
  };
  // Turned back by the drag, far more than the automatic turn could in 0.3 s.
  EXPECT_LT(yaw(snaps[1]), yaw(snaps[0]) - 30);
  json wheel = snaps[2]["shop"];
  EXPECT_EQ(wheel["tab"], 1);
  EXPECT_EQ(wheel["preview"]["layer"], "Shop");
  EXPECT_NE(wheel["camera"]["position"], snaps[0]["shop"]["camera"]["position"])
      << "the camera moved to the wheel stand";
}

// --- Screenshots ---------------------------------------------------------------------------

using Testing::Picture;

bool Shoot(const Testing::ScratchFolder& dir, const std::string& name, const std::string& script, double seconds,
           Picture& pic) {
  auto events = RunGame(dir, name, script, seconds, "--screenshot " + (dir / (name + ".png")).string());
  EXPECT_TRUE(Failures(events).empty()) << Failures(events)[0];
  return pic.Load((dir / (name + ".png")).string());
}

bool Red(const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; }
bool Green(const uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 130; }
bool Wood(const uint8_t* p) { return p[0] > 110 && p[1] > 50 && p[1] < 120 && p[2] < 60 && p[0] > p[1] + 40; }
bool CardBack(const uint8_t* p) { return p[2] > 140 && p[0] > 40 && p[0] < 120 && p[1] < 100; }

TEST(MetaRunTest, ScreenshotsOfTheShopChestRoomAndBonusCards) {
  Testing::ScratchFolder dir("ui-meta-shots");
  Picture shop;
  if (!Shoot(dir, "shop", R"([
        {"at": 2.2, "do": "add_soft_currency", "amount": 300},
        {"at": 2.3, "do": "open_panel", "name": "ShopPanel"}
      ])",
             3.6, shop))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, SCREENSHOTS NOT TAKEN";
  ASSERT_EQ(shop.w, 720);
  // The preview: the red starting car inside the panel's picture, none of it outside.
  EXPECT_GT(shop.Count(Red, 140, 120, 580, 560), 3000);
  EXPECT_LT(shop.Count(Red, 0, 600, 720, 1100), 1500) << "only the item icons below the preview";
  // Upright: the pedestal's gold rim shows below the car, not above it.
  auto gold = [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; };
  int carTop = 560;
  for (int y = 120; y < 560 && carTop == 560; ++y)
    if (shop.Count(Red, 140, y, 580, y + 1) > 20) carTop = y;
  EXPECT_GT(shop.Count(gold, 140, carTop + 60, 580, 560), 800);
  EXPECT_LT(shop.Count(gold, 140, 120, 580, carTop), 100);
  // The buy button along the bottom, affordable.
  EXPECT_GT(shop.Count(Green, 150, 1150, 500, 1250), 20000);

  Picture room;
  ASSERT_TRUE(Shoot(dir, "chests", R"([
        {"at": 2.2, "do": "set_keys", "count": 3},
        {"at": 2.3, "do": "open_panel", "name": "ChestRoomPanel"}
      ])",
                    5.0, room));
  // Nine closed chests in a three-by-three grid.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      int cx = 150 + col * 210, cy = 475 + row * 190;
      EXPECT_GT(room.Count(Wood, cx - 80, cy - 60, cx + 80, cy + 60), 1500) << "chest " << row << "," << col;
    }

  Picture cards;
  ASSERT_TRUE(Shoot(dir, "cards", R"([
        {"at": 2.3, "do": "open_panel", "name": "BonusCardsPanel"}
      ])",
                    4.5, cards));
  // Three face-down cards side by side.
  for (int i = 0; i < 3; ++i) {
    int cx = 135 + i * 225;
    EXPECT_GT(cards.Count(CardBack, cx - 90, 450, cx + 90, 750), 15000) << "card " << i;
  }
}

}  // namespace
