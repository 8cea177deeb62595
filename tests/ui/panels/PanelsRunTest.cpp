// The game binary plays the loop through its screens with clicks: the headless demo's three
// levels' ends (lost and retried, lost and left, won and multiplied) with upgrades between,
// the saved data after it, the ad paths, and screenshots of the menu, the lose popup and the
// win panel checked by pixels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/render/GLContext.h"
#include "tests/support/GameRun.h"
#include "tests/support/HostRun.h"
#include "tests/support/Picture.h"

namespace {

using nlohmann::json;

const std::string kDemo = std::string(NUBRA_SOURCE_DIR) + "/data/gameplay/loop_demo_scenario.json";

json LoadDemo() {
  std::ifstream in(kDemo);
  return json::parse(in);
}

std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& name, const json& script,
                          double seconds, const std::string& extra = "") {
  return Testing::RunGameBinary(dir, name, script.dump(), seconds, 3, extra);
}

using Testing::OfType;

std::vector<std::string> Field(const std::vector<json>& events, const char* key) {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e[key].is_string() ? e[key].get<std::string>() : e[key].dump());
  return out;
}

std::vector<std::string> StepFailures(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (auto& e : OfType(events, "log"))
    if (e.value("text", "").find("Scenario step") != std::string::npos) out.push_back(e["text"]);
  return out;
}

json Step(double at, const std::string& action, json extra = json::object()) {
  extra["at"] = at;
  extra["do"] = action;
  return extra;
}

// A copy of the shipped data with some text replaced (designer switches for one test).
std::string CopyData(const Testing::ScratchFolder& dir, const std::string& file,
                     const std::vector<std::pair<std::string, std::string>>& edits) {
  namespace fs = std::filesystem;
  fs::path data = dir / "data";
  if (!fs::exists(data)) fs::copy(fs::path(NUBRA_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  std::stringstream text;
  text << std::ifstream(data / file).rdbuf();
  std::string s = text.str();
  for (auto& [from, to] : edits) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  std::ofstream(data / file) << s;
  return data.string();
}

TEST(PanelsRun, TheDemoLoopPlaysThroughTheScreensAndSavesWhatItPaid) {
  Testing::ScratchFolder dir("panels-loop");
  auto events = RunGame(dir, "loop", LoadDemo(), 71);
  EXPECT_TRUE(StepFailures(events).empty()) << json(StepFailures(events)).dump(1);
  // A fresh save: rank 0 on the menu, level 1 in play; after the won level, rank 1.
  auto snaps = OfType(events, "snapshot");
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_EQ(snaps.front()["panels"]["main"]["rank"], "RANK 0");
  EXPECT_EQ(snaps.front()["panels"]["main"]["name"], "PLAYER");
  EXPECT_EQ(snaps[1]["panels"]["game"]["level"], "LEVEL 1");
  EXPECT_EQ(snaps.back()["panels"]["main"]["rank"], "RANK 1");
  // What the lose popup offered and what was chosen: the free retry once, then by video.
  EXPECT_EQ(Field(OfType(events, "lose_popup"), "offered"),
            (std::vector<std::string>{"retry_free", "retry_video", "retry_video", "next"}));
  EXPECT_EQ(Field(OfType(events, "lose_popup_choice"), "choice"),
            (std::vector<std::string>{"retry", "retry", "next", "next"}));
  // Payouts: the free multiplier first, then one paid by a video; total = base x multiplier.
  auto payouts = OfType(events, "payout");
  ASSERT_EQ(payouts.size(), 2u);
  EXPECT_EQ(payouts[0]["source"], "win_multiply_free");
  EXPECT_EQ(payouts[1]["source"], "win_multiply_video");
  EXPECT_EQ(payouts[1]["multiplier"], 5) << "the click lands with the needle over the x5 zone";
  int64_t paid = 0;
  for (auto& p : payouts) {
    EXPECT_EQ(p["total"].get<int64_t>(), p["base"].get<int64_t>() * p["multiplier"].get<int64_t>());
    EXPECT_GT(p["base"].get<int64_t>(), 0);
    paid += p["total"].get<int64_t>();
  }
  auto purchases = OfType(events, "upgrade_purchase");
  ASSERT_EQ(purchases.size(), 2u);
  EXPECT_EQ(purchases[0]["kind"], "Weapon");
  EXPECT_EQ(purchases[0]["by"], "video");
  EXPECT_EQ(purchases[0]["price"], 0);
  EXPECT_EQ(purchases[1]["kind"], "Armour");
  EXPECT_EQ(purchases[1]["by"], "money");
  int64_t spent = purchases[1]["price"].get<int64_t>();
  EXPECT_EQ(spent, 50);
  for (auto& g : OfType(events, "item_granted"))
    if (g["kind"] == "money") paid += g["amount"].get<int64_t>();
  // Every video went through the main scene's wrappers, at the placements of the screens.
  std::vector<std::string> placements;
  for (auto& r : OfType(events, "ad_request"))
    if (r["kind"] == "rewarded") placements.push_back(r["placement"]);
  EXPECT_EQ(placements,
            (std::vector<std::string>{"RV_LosePopUp_Retry", "RV_FreeUpgrade", "RV_WinPanel_GaugeMultiplyReward"}));
  // The item gauge stepped once per counted game; the win summary showed each time.
  EXPECT_EQ(OfType(events, "gauge_step").size(), 2u);
  EXPECT_EQ(OfType(events, "win_summary_shown").size(), 2u);
  // The needle ticks as it crosses its zones and the payout count ticks, on the effects group.
  std::map<std::string, int> clips;
  for (auto& a : OfType(events, "audio"))
    if (a.value("group", "") == "Sfx") ++clips[a.value("clip", "")];
  EXPECT_GT(clips["audio/sfx/needle_tick.wav"], 0);
  EXPECT_GT(clips["audio/sfx/payout_tick.wav"], 10);
  // The saved data after the run.
  auto summaries = OfType(events, "summary");
  ASSERT_EQ(summaries.size(), 1u);
  const json& saved = summaries[0]["app"]["saved"];
  EXPECT_EQ(saved["softCurrency"].get<int64_t>(), paid - spent);
  EXPECT_EQ(saved["levelProgression"], 1);
  EXPECT_EQ(saved["totalLevelDoneCount"], 1);
  EXPECT_EQ(saved["totalGameDoneCount"], 2);
  EXPECT_EQ(saved["keyCount"], 2) << "the two keys of the won level, banked when it counted as done";
  EXPECT_EQ(saved["fakeRVRetryUsed"], true);
  EXPECT_EQ(saved["fakeRVclaimMultiplierUsed"], true);
  EXPECT_NEAR(saved["levelGiftProgression"].get<double>(), 0.5, 1e-6);
  const json& panels = summaries[0]["panels"];
  EXPECT_EQ(panels["upgrades"], json({{"weapon", 1}, {"armour", 1}, {"moneyEarning", 0}}));
  EXPECT_EQ(panels["money"].get<int64_t>(), paid - spent);
  // The next level is loaded behind the menu.
  auto loads = OfType(events, "level_loaded");
  ASSERT_FALSE(loads.empty());
  EXPECT_EQ(loads.back()["template"], "levels/level_02");
}

// On the lose popup: a video not ready greys the button and its click does nothing; a failed
// one gives the clicks back and chooses nothing; while one is pending neither the back key
// nor "no thanks" ends the popup, and its reward then applies the one choice.
TEST(PanelsRun, VideosNotReadyFailedOrPendingLeaveOneChoiceAndPayNothingElse) {
  Testing::ScratchFolder dir("panels-ads");
  // The demo up to its second loss, whose buttons show by the time the demo clicks its
  // video retry (T); from there on this test's own steps.
  json demo = LoadDemo(), script = json::array();
  double T = 0;
  for (auto& s : demo)
    if (s["do"] == "click" && s["name"] == "LosePopup_RetryRV") {
      T = s["at"].get<double>();
      break;
    }
  ASSERT_GT(T, 0);
  for (auto& s : demo)
    if (s["at"].get<double>() < T - 0.15) script.push_back(s);  // without its scripted answer
  for (json s :
       {Step(T, "ad_next", {{"kind", "rewarded"}, {"outcome", "unavailable"}}), Step(T + 2.0, "snapshot"),
        Step(T + 2.5, "ad_next", {{"kind", "rewarded"}, {"outcome", "failed"}, {"delay", 0.3}}),
        Step(T + 3.6, "snapshot"), Step(T + 3.7, "click", {{"name", "LosePopup_RetryRV"}}), Step(T + 3.8, "snapshot"),
        Step(T + 4.3, "snapshot"),
        Step(T + 4.4, "ad_next", {{"kind", "rewarded"}, {"outcome", "rewarded"}, {"delay", 3.0}}),
        Step(T + 4.5, "click", {{"name", "LosePopup_RetryRV"}}), Step(T + 5.0, "back"), Step(T + 5.2, "back"),
        Step(T + 5.4, "click", {{"name", "LosePopup_NoThanks"}}), Step(T + 6.0, "snapshot"), Step(T + 9.5, "snapshot")})
    script.push_back(s);
  auto events = RunGame(dir, "ads", script, T + 10);
  auto snaps = OfType(events, "snapshot");
  ASSERT_GE(snaps.size(), 6u);
  const size_t first = snaps.size() - 6;
  auto button = [](const json& snap, const std::string& name) {
    for (auto& b : snap["ui"]["buttons"])
      if (b["name"] == name) return b;
    return json();
  };
  // Not ready: greyed by the availability poll.
  ASSERT_FALSE(button(snaps[first], "LosePopup_RetryRV").is_null());
  EXPECT_EQ(button(snaps[first], "LosePopup_RetryRV")["clickable"], false);
  // Ready again; the failed video: pending, then the clicks are back and nothing was chosen.
  EXPECT_EQ(button(snaps[first + 1], "LosePopup_RetryRV")["clickable"], true);
  EXPECT_EQ(snaps[first + 3]["panels"]["lose"]["videoPending"], false);
  EXPECT_EQ(snaps[first + 3]["ui"]["activePopup"], "LosePopup");
  // Pending: the back key and "no thanks" change nothing.
  EXPECT_EQ(snaps[first + 4]["ui"]["activePopup"], "LosePopup");
  EXPECT_EQ(snaps[first + 4]["panels"]["lose"]["videoPending"], true);
  // The reward applies the retry, once; the level was never counted, nothing was paid.
  auto choices = OfType(events, "lose_popup_choice");
  ASSERT_EQ(choices.size(), 2u);  // the demo's first retry, then this one
  EXPECT_EQ(choices[1]["choice"], "retry");
  EXPECT_EQ(snaps[first + 5]["ui"]["currentPanel"], "MainPanel");
  EXPECT_EQ(snaps[first + 5]["panels"]["totalGameDone"], 0);
  EXPECT_TRUE(OfType(events, "payout").empty());
  std::vector<std::string> outcomes;
  for (auto& o : OfType(events, "ad_outcome")) outcomes.push_back(o["outcome"]);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "rewarded"}));
}

// With the designer switch on revive, the first loss's free try continues the level where it
// ended: play goes on, the level is not loaded again, and its next end counts it.
TEST(PanelsRun, ARevivedLevelGoesOnFromWhereItEnded) {
  Testing::ScratchFolder dir("panels-revive");
  std::string data = CopyData(dir, "templates/ui/lose_popup.json",
                              {{"\"m_useReviveNotRetry\": false", "\"m_useReviveNotRetry\": true"}});
  json script = json::array({Step(2.0, "click", {{"name", "StartButton"}}), Step(2.5, "kill_pedestrian"),
                             Step(2.8, "kill_pedestrian"), Step(3.2, "damage_player", {{"amount", 1000000}}),
                             Step(8.0, "click", {{"name", "LosePopup_ReviveFree"}}), Step(10.0, "snapshot"),
                             Step(10.5, "kill_pedestrian"), Step(11.0, "damage_player", {{"amount", 1000000}}),
                             Step(16.0, "snapshot")});
  auto events = RunGame(dir, "revive", script, 16.5, "--data " + data);
  EXPECT_TRUE(StepFailures(events).empty()) << json(StepFailures(events)).dump(1);
  EXPECT_EQ(Field(OfType(events, "lose_popup"), "offered"), (std::vector<std::string>{"revive_free", "revive_video"}));
  EXPECT_EQ(Field(OfType(events, "lose_popup_choice"), "choice"), (std::vector<std::string>{"revive"}));
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0]["level"]["state"], 2) << "InGame";
  EXPECT_EQ(snaps[0]["ui"]["currentPanel"], "GamePanel");
  EXPECT_EQ(snaps[0]["ui"]["activePopup"], "");
  EXPECT_EQ(OfType(events, "level_loaded").size(), 1u) << "the level goes on, it is not loaded again";
  int continued = 0;
  for (auto& a : OfType(events, "analytics")) continued += a["name"] == "video_for_continue";
  EXPECT_EQ(continued, 1);
  // The kills before the revive still count at the next end.
  EXPECT_EQ(snaps[1]["hud"]["kills"], 3);
  EXPECT_EQ(snaps[1]["panels"]["fakeRVRetryUsed"], true);
}

// A level paid with x3 by video (its kills paid 120): three times its money added at once
// when the video rewards, then the button counts down from that to 0 over the gain timer.
TEST(PanelsRun, AThreefoldVideoPayoutAddsThreeTimesTheLevelsMoneyAtOnceAndCountsDown) {
  Testing::ScratchFolder dir("panels-x3");
  // Ten a kill, no free multiplier: twelve paid kills make 120, eight more reach the target.
  std::string data = CopyData(dir, "app/config.json",
                              {{"\"enableFakeRV\": true", "\"enableFakeRV\": false"},
                               {"\"upgradeType\": \"MoneyEarning\", \"displayPrefix\": \"x\", \"baseValue\": 1,",
                                "\"upgradeType\": \"MoneyEarning\", \"displayPrefix\": \"x\", \"baseValue\": 10,"}});
  json base =
      json::array({Step(0.5, "bonus_cards", {{"enabled", false}}), Step(2.0, "click", {{"name", "StartButton"}})});
  for (int i = 0; i < 12; ++i) base.push_back(Step(2.5 + i * 0.3, "kill_pedestrian"));
  for (json s : {Step(6.5, "kill", {{"count", 8}}), Step(7.0, "damage_player", {{"amount", 1000000}}),
                 Step(12.0, "ad_next", {{"kind", "interstitial"}, {"outcome", "rewarded"}, {"delay", 0.2}}),
                 Step(12.1, "click", {{"name", "LosePopup_Next"}})})
    base.push_back(s);
  // Where the needle is over a x3 zone: probe once, then press there.
  json probe = base;
  for (int i = 0; i < 120; ++i) probe.push_back(Step(15.0 + i * 0.05, "snapshot"));
  auto probed = RunGame(dir, "probe", probe, 21.1, "--data " + data);
  double press = 0;
  for (auto& s : OfType(probed, "snapshot"))
    if (s["panels"].contains("win") && s["panels"]["win"].contains("needle") &&
        s["panels"]["win"]["needle"]["looping"] == true && s["panels"]["win"]["needle"]["multiplier"] == 3) {
      press = s["time"].get<double>();
      break;
    }
  ASSERT_GT(press, 0) << "the needle never showed x3";
  json script = base;
  for (json s : {Step(press - 0.01, "ad_next", {{"kind", "rewarded"}, {"outcome", "rewarded"}, {"delay", 0.5}}),
                 Step(press, "click", {{"name", "WinPanel_MultiplyRV"}}), Step(press + 3.0, "snapshot"),
                 Step(press + 5.5, "snapshot")})
    script.push_back(s);
  auto events = RunGame(dir, "x3", script, press + 6, "--data " + data);
  EXPECT_TRUE(StepFailures(events).empty()) << json(StepFailures(events)).dump(1);
  // The kills paid 120 (the street's pickups may add to the level's money).
  auto summary = OfType(events, "win_summary");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0]["killsMoney"], 120);
  const int64_t level = summary[0]["total"].get<int64_t>();
  auto payouts = OfType(events, "payout");
  ASSERT_EQ(payouts.size(), 1u);
  EXPECT_EQ(payouts[0]["base"], level);
  EXPECT_EQ(payouts[0]["multiplier"], 3);
  EXPECT_EQ(payouts[0]["total"], 3 * level);
  EXPECT_EQ(payouts[0]["balance"], 3 * level) << "the whole amount at once";
  // The count-down: from the paid amount to "0" over the gain timer, then the menu.
  auto counts = OfType(events, "win_countdown");
  ASSERT_GE(counts.size(), 2u);
  EXPECT_EQ(counts.front()["shown"], 3 * level);
  EXPECT_EQ(counts.back()["shown"], 0);
  EXPECT_NEAR(counts.back()["time"].get<double>() - counts.front()["time"].get<double>(), 1.5, 0.05);
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[1]["ui"]["currentPanel"], "MainPanel");
  EXPECT_EQ(snaps[1]["panels"]["money"], 3 * level);
}

// The summary's rows after a level with money from every way it comes: two paid kills, the
// kill cheat's kills that pay nothing, and cash picked up on the street. The
// rows add up to the total, and the total is what the payout multiplies.
TEST(PanelsRun, TheWinSummarysRowsAddUpToItsTotalAndThePayout) {
  Testing::ScratchFolder dir("panels-summary");
  json script = json::array(
      {Step(0.5, "bonus_cards", {{"enabled", false}}), Step(2.0, "click", {{"name", "StartButton"}}),
       Step(2.1, "pickup", {{"kind", "cash"}, {"ahead", 12}}), Step(3.5, "kill_pedestrian"),
       Step(3.8, "kill_pedestrian"), Step(4.0, "kill", {{"count", 18}}),
       Step(5.0, "damage_player", {{"amount", 1000000}}), Step(10.0, "click", {{"name", "LosePopup_Next"}})});
  for (int i = 0; i < 10; ++i) script.push_back(Step(14.0 + i * 0.5, "snapshot"));
  script.push_back(Step(20.0, "click", {{"name", "WinPanel_MultiplyFree"}}));
  auto events = RunGame(dir, "summary", script, 23);
  ASSERT_TRUE(StepFailures(events).empty()) << json(StepFailures(events)).dump(1);
  int cash = 0;
  for (auto& c : OfType(events, "collectible")) cash += c["object"] == "Cash";
  ASSERT_GT(cash, 0) << "the drive picks up no cash: the pickup path is not covered";
  json shown;
  for (auto& s : OfType(events, "snapshot"))
    if (s["panels"].contains("win") && s["panels"]["win"].contains("summary") &&
        s["panels"]["win"]["summary"]["done"] == true)
      shown = s["panels"]["win"]["summary"];
  ASSERT_FALSE(shown.is_null()) << "the summary never finished counting";
  auto dollars = [](const json& label) {
    std::string t = label.get<std::string>();
    EXPECT_EQ(t.substr(0, 1), "$") << t;
    return std::stoi(t.substr(1));
  };
  const int total = dollars(shown["total"]);
  EXPECT_EQ(dollars(shown["killsMoney"]) + dollars(shown["carsMoney"]) + dollars(shown["grabsMoney"]), total)
      << shown.dump();
  EXPECT_EQ(dollars(shown["killsMoney"]), 2) << "two paid kills; the cheat's kills pay nothing";
  EXPECT_EQ(shown["kills"], "20");
  EXPECT_GE(std::stoi(shown["grabs"].get<std::string>()), cash) << "the cash picked up counts as pickups";
  auto payouts = OfType(events, "payout");
  ASSERT_EQ(payouts.size(), 1u);
  EXPECT_EQ(payouts[0]["base"], total) << "the player is paid what the panel showed";
  EXPECT_EQ(payouts[0]["total"], total * payouts[0]["multiplier"].get<int>());
}

using Testing::Picture;

bool Near(const uint8_t* p, int r, int g, int b, int tol = 40) {
  return std::abs(p[0] - r) < tol && std::abs(p[1] - g) < tol && std::abs(p[2] - b) < tol;
}

TEST(PanelsRun, TheMenuTheLosePopupAndTheWinPanelLookFinished) {
  std::string error;
  if (!Platform::OffscreenGL::Create(64, 64, &error))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, SCREENSHOTS NOT TESTED: " << error;
  Testing::ScratchFolder dir("panels-shots");
  const char* keep = std::getenv("NUBRA_KEEP_SHOTS");
  std::string folder = keep ? keep : dir.path().string();
  json script = LoadDemo();
  std::map<std::string, std::string> shots = {{"menu after run 3", "menu"}, {"lose 3", "lose"}};
  json out = json::array();
  for (auto& s : script) {
    if (s["at"].get<double>() > 62.0) break;
    out.push_back(s);
    if (s.contains("label") && shots.contains(s["label"]))
      out.push_back(Step(s["at"].get<double>(), "screenshot",
                         {{"file", folder + "/" + shots[s["label"].get<std::string>()] + ".png"}}));
  }
  // The win panel just before the multiplied payout is chosen (its buttons fully shown).
  double winAt = 0;
  for (auto& s : script)
    if (s["do"] == "click" && s["name"] == "WinPanel_MultiplyRV") winAt = s["at"].get<double>();
  ASSERT_GT(winAt, 0);
  out.push_back(Step(winAt - 0.2, "screenshot", {{"file", folder + "/win.png"}}));
  RunGame(dir, "shots", out, winAt, "--screen-size 720x1280");
  Picture menu, lose, win;
  ASSERT_TRUE(menu.Load(folder + "/menu.png"));
  ASSERT_TRUE(lose.Load(folder + "/lose.png"));
  ASSERT_TRUE(win.Load(folder + "/win.png"));
  auto pink = [](const uint8_t* p) { return Near(p, 242, 77, 140, 45); };
  auto green = [](const uint8_t* p) { return p[1] > 170 && p[0] < 110 && p[2] < 140; };
  auto navy = [](const uint8_t* p) { return Near(p, 26, 33, 77, 30); };
  auto gold = [](const uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 120; };
  // Menu: the yellow title, three navy upgrade cards each with its pink free-upgrade video
  // button (the balance is below every price), and the green PLAY button across the middle.
  EXPECT_GT(menu.Share(0.25, 0.2, 0.75, 0.3, gold), 0.15) << "the title";
  for (double x0 : {0.04, 0.36, 0.68}) {
    EXPECT_GT(menu.Share(x0, 0.62, x0 + 0.28, 0.68, navy), 0.3) << "card at " << x0;
    EXPECT_GT(menu.Share(x0, 0.71, x0 + 0.28, 0.76, pink), 0.3) << "video button at " << x0;
  }
  EXPECT_GT(menu.Share(0.3, 0.8, 0.7, 0.88, green), 0.5) << "PLAY";
  // Lose popup: a red ribbon over a navy window, the kill gauge's count, a pink retry, and
  // the world darkened around the window.
  EXPECT_GT(lose.Share(0.2, 0.16, 0.8, 0.22, [](const uint8_t* p) { return Near(p, 235, 56, 77, 45); }), 0.5)
      << "the red ribbon";
  EXPECT_GT(lose.Share(0.15, 0.5, 0.85, 0.72, navy), 0.3) << "the window";
  EXPECT_GT(lose.Share(0.3, 0.56, 0.75, 0.63, pink), 0.4) << "the retry button";
  EXPECT_GT(lose.Share(0.18, 0.37, 0.42, 0.39, [](const uint8_t* p) { return p[0] > 200 && p[1] > 80 && p[2] < 90; }),
            0.2)
      << "the kill gauge's orange fill";
  EXPECT_GT(lose.Share(0.0, 0.85, 1.0, 1.0, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 240; }), 0.9)
      << "the backdrop";
  // Win panel: the green ribbon, the coin of the level's money, the summary, the five zones
  // of the needle in their colours (x2 blue, x3 green, x5 gold, x3 green, x2 blue) and the
  // pink multiply button under them.
  EXPECT_GT(win.Share(0.15, 0.13, 0.85, 0.19, green), 0.5) << "the green ribbon";
  EXPECT_GT(win.Share(0.23, 0.27, 0.35, 0.32, gold), 0.2) << "the coin";
  EXPECT_GT(win.Share(0.15, 0.4, 0.85, 0.58, navy), 0.3) << "the summary";
  struct Zone {
    double x;
    std::function<bool(const uint8_t*)> colour;
  } zones[] = {{0.22, [](const uint8_t* p) { return p[2] > 180 && p[0] < 120; }},
               {0.36, [](const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 140; }},
               {0.5, [](const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 90; }},
               {0.64, [](const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 140; }},
               {0.78, [](const uint8_t* p) { return p[2] > 180 && p[0] < 120; }}};
  for (const Zone& z : zones)
    EXPECT_GT(win.Share(z.x - 0.04, 0.73, z.x + 0.04, 0.76, z.colour), 0.3) << "zone at " << z.x;
  EXPECT_GT(win.Share(0.3, 0.79, 0.7, 0.86, pink), 0.4) << "the multiply button";
}

}  // namespace
