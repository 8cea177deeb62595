// The game binary on its main scene: the menu's panel and top canvases, scripted clicks
// and the back key, and screenshots of the menu at two phone resolutions.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/render/GLContext.h"
#include "tests/support/GameRun.h"
#include "tests/support/HostRun.h"
#include "tests/support/Picture.h"

namespace {

using nlohmann::json;

std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& name, const std::string& script,
                          const std::string& extra = "") {
  return Testing::RunGameBinary(dir, name, script, 6.5, 3, extra);
}

using Testing::OfType;

size_t IndexOf(const std::vector<json>& events, const std::function<bool(const json&)>& match) {
  for (size_t i = 0; i < events.size(); ++i)
    if (match(events[i])) return i;
  return SIZE_MAX;
}

TEST(MainSceneRunTest, TheMenuShowsItsPanelAndTheStartControlStartsTheLevel) {
  Testing::ScratchFolder dir("ui-main-start");
  auto events = RunGame(dir, "start", R"([
    {"at": 4.0, "do": "snapshot"},
    {"at": 4.1, "do": "click", "name": "NoSuchButton"},
    {"at": 4.3, "do": "click", "name": "StartButton"},
    {"at": 5.3, "do": "snapshot"}
  ])");
  auto snapshots = OfType(events, "snapshot");
  ASSERT_GE(snapshots.size(), 2u);
  json menu = snapshots[0]["ui"];
  EXPECT_EQ(menu["currentPanel"], "MainPanel");
  EXPECT_EQ(menu["rootPanel"], "MainPanel");
  EXPECT_EQ(menu["topCanvases"], json::array({"MoneyTopCanvas"}));
  // A first launch: no shop and no upgrades yet; start and settings.
  ASSERT_EQ(menu["buttons"].size(), 2u) << menu["buttons"].dump();
  EXPECT_EQ(menu["buttons"][0]["name"], "StartButton");
  EXPECT_EQ(menu["buttons"][0]["clickable"], true);
  EXPECT_EQ(menu["buttons"][0]["text"], "PLAY");
  EXPECT_EQ(menu["buttons"][1]["name"], "SettingsButton");
  // The level waits for the start control, which starts it once.
  size_t click = IndexOf(events, [](const json& e) {
    return e.value("type", "") == "scenario_step" && e.value("do", "") == "click" && e.value("at", 0.0) == 4.3;
  });
  EXPECT_NE(IndexOf(events,
                    [](const json& e) {
                      return e.value("type", "") == "analytics" && e["name"] == "button_clicked" &&
                             e["parameters"]["button_name"] == "StartButton";
                    }),
            SIZE_MAX);
  auto levelStart = [](const json& e) { return e.value("type", "") == "analytics" && e["name"] == "level_start"; };
  size_t start = IndexOf(events, levelStart);
  ASSERT_NE(click, SIZE_MAX);
  ASSERT_NE(start, SIZE_MAX);
  EXPECT_LT(click, start);
  EXPECT_EQ(std::count_if(events.begin(), events.end(), levelStart), 1);
  json play = snapshots[1]["ui"];
  EXPECT_TRUE(play["topCanvases"].empty());
  EXPECT_EQ(play["currentPanel"], "GamePanel");
  ASSERT_EQ(play["buttons"].size(), 1u) << "the menu has left the screen: " << play["buttons"].dump();
  EXPECT_EQ(play["buttons"][0]["name"], "HomeButton");
  // A click on no button fails the step by name and the run goes on.
  bool reported = false;
  for (auto& e : events)
    if (e.dump().find("click 'NoSuchButton': no visible button has that name") != std::string::npos) reported = true;
  EXPECT_TRUE(reported);
}

// The main panel keeps the back key: the menu stays, nothing starts.
TEST(MainSceneRunTest, TheBackKeyOnTheMenuKeepsTheMenu) {
  Testing::ScratchFolder dir("ui-main-back");
  auto events = RunGame(dir, "back", R"([
    {"at": 4.0, "do": "back"},
    {"at": 4.5, "do": "snapshot"}
  ])");
  auto snapshots = OfType(events, "snapshot");
  ASSERT_GE(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0]["ui"]["activePopup"], "");
  EXPECT_EQ(snapshots[0]["ui"]["currentPanel"], "MainPanel");
  EXPECT_EQ(snapshots[0]["ui"]["buttons"].size(), 2u);
  EXPECT_EQ(
      IndexOf(events, [](const json& e) { return e.value("type", "") == "analytics" && e["name"] == "level_start"; }),
      SIZE_MAX);
}

TEST(MainSceneRunTest, AHeldButtonStaysPressedForItsTimeAndClicksOnRelease) {
  Testing::ScratchFolder dir("ui-main-hold");
  auto events = RunGame(dir, "hold", R"([
    {"at": 4.0, "do": "hold", "name": "StartButton", "seconds": 0.6},
    {"at": 4.3, "do": "snapshot"},
    {"at": 5.5, "do": "snapshot"}
  ])");
  auto snapshots = OfType(events, "snapshot");
  ASSERT_GE(snapshots.size(), 2u);
  ASSERT_GE(snapshots[0]["ui"]["buttons"].size(), 1u);
  EXPECT_EQ(snapshots[0]["ui"]["buttons"][0]["name"], "StartButton");
  EXPECT_EQ(snapshots[0]["ui"]["buttons"][0]["state"], "pressed");
  EXPECT_NE(
      IndexOf(events, [](const json& e) { return e.value("type", "") == "analytics" && e["name"] == "level_start"; }),
      SIZE_MAX);
  EXPECT_EQ(snapshots[1]["ui"]["currentPanel"], "GamePanel");
}

using Testing::Picture;

// The menu at two phone screens: the same layout scaled, the title, the start button and
// the coin counter where they belong and nothing cut off by the screen's edges.
TEST(MainSceneRunTest, TheMenuLaysOutAlikeOnTwoPhoneScreens) {
  std::string error;
  if (!Platform::OffscreenGL::Create(64, 64, &error))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, SCREENSHOTS NOT TESTED: " << error;
  Testing::ScratchFolder dir("ui-main-shots");
  struct Screen {
    int w, h;
  } screens[] = {{720, 1280}, {1080, 2340}};
  for (const Screen& s : screens) {
    std::string name = std::to_string(s.w) + "x" + std::to_string(s.h);
    std::string file = (dir / (name + ".png")).string();
    RunGame(dir, name, R"([{"at": 4.5, "do": "screenshot", "file": ")" + file + R"("}])", "--screen-size " + name);
    Picture p;
    ASSERT_TRUE(p.Load(file)) << "no screenshot at " << name;
    ASSERT_EQ(p.w, s.w);
    ASSERT_EQ(p.h, s.h);
    float scale = std::sqrt(float(s.w) / 720.0f * float(s.h) / 1280.0f);
    // The start button's green, centred in the lower part, well inside the edges.
    auto green = [](const uint8_t* c) { return c[1] > 175 && c[0] < 110 && c[2] < 140; };
    auto button = p.Box(green, 0, p.h / 2, p.w, p.h);
    ASSERT_GE(button[2], 0) << name << ": no start button";
    float cx = float(button[0] + button[2]) * 0.5f;
    EXPECT_NEAR(cx, float(s.w) * 0.5f, float(s.w) * 0.02f) << name;
    EXPECT_NEAR(float(button[2] - button[0]), 400 * scale, 30 * scale) << name;
    EXPECT_GT(button[0], 0) << name;
    EXPECT_LT(button[2], s.w - 1) << name;
    EXPECT_LT(button[3], s.h - 1) << name;
    // The button's label is white on the green.
    int white = 0;
    for (int y = button[1]; y <= button[3]; ++y)
      for (int x = button[0]; x <= button[2]; ++x) {
        const uint8_t* c = p.at(x, y);
        white += c[0] > 235 && c[1] > 235 && c[2] > 235;
      }
    EXPECT_GT(white, int(1500 * scale * scale)) << name << ": the label is missing";
    // The yellow title in the upper part, readable size, inside the screen.
    auto yellow = [](const uint8_t* c) { return c[0] > 220 && c[1] > 170 && c[2] < 120; };
    auto title = p.Box(yellow, 0, int(p.h * 0.12f), p.w, p.h / 2);
    ASSERT_GE(title[2], 0) << name << ": no title";
    EXPECT_GT(title[3] - title[1], int(60 * scale)) << name << ": the title is too small";
    EXPECT_GT(title[0], 0) << name;
    EXPECT_LT(title[2], s.w - 1) << name;
    // The coin of the money counter in the top-right corner, not cut off.
    auto coin = p.Box(yellow, p.w / 2, 0, p.w, int(p.h * 0.12f));
    ASSERT_GE(coin[2], 0) << name << ": no money counter";
    EXPECT_GT(coin[1], 0) << name;
    EXPECT_LT(coin[2], s.w - int(20 * scale)) << name;
  }
}

}  // namespace
