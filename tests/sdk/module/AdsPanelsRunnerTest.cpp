// Five levels of the game binary headless, played through the panels (start, the win
// panel's multiplier video or "no thanks", the item popup's video claim), with the
// scripted mediation network and the local ad server behind the SDK's mechanisms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/HostRun.h"
#include "tools/adserver/AdServer.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr double kFirstStart = 3.0, kLevelSeconds = 15.0;

using Testing::OfType;
int LevelAt(const json& e) { return static_cast<int>((e["time"].get<double>() - kFirstStart) / kLevelSeconds); }

TEST(AdsPanelsRunnerTest, FiveLevelsThroughThePanelsWithBothAdSources) {
  Testing::ScratchFolder dir("ads-panels-runner");
  AdServer::Server server({.dataDir = fs::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  ASSERT_TRUE(server.Start());
  std::ofstream(dir / "sdk.json")
      << R"({"mediation": {"fill": 1, "latency": 0.2, "revenue": 0.015, "showSeconds": 1}})";
  // Every opportunity from the first finished game on (no time or count rule); every
  // second interstitial and rewarded video from cross-promotion; the banner alternates
  // every 4 s.
  std::ofstream(dir / "remote.json") << R"({"outcome": "success", "values": {
      "INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT": "1", "INTERSTITIAL_AD_TIME_INTERVAL": "0",
      "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "0", "LumoInterstitialInterval": "2", "LumoRewardedInterval": "2",
      "LumoBannerInterval": "2", "BannerRefreshTime": "4"}})";
  // Level 0: the free multiplier, then the first launch's gift; 1 and 3: the multiplier
  // video (3 also claims the item popup's car with a video); 2 and 4: "no thanks".
  json script = json::array();
  // The win leads back to the menu: no bonus cards between the levels.
  script.push_back({{"at", 0.4}, {"do", "bonus_cards"}, {"enabled", false}});
  // The ad server's queues and media first (real time; the headless run is faster than it).
  script.push_back({{"at", 0.5}, {"do", "cp_wait"}, {"seconds", 30}});
  const char* choice[] = {"WinPanel_MultiplyFree", "WinPanel_MultiplyRV", "WinPanel_NoThanks", "WinPanel_MultiplyRV",
                          "WinPanel_NoThanks"};
  for (int level = 0; level < 5; ++level) {
    double t = kFirstStart + level * kLevelSeconds;
    script.push_back({{"at", t}, {"do", "click"}, {"name", "StartButton"}});
    script.push_back({{"at", t + 0.5}, {"do", "kill"}, {"count", 30}});
    script.push_back({{"at", t + 1.0}, {"do", "level_won"}});
    bool noThanks = std::string(choice[level]) == "WinPanel_NoThanks";
    if (level == 3)
      script.push_back({{"at", t + 5.5}, {"do", "click"}, {"name", "ItemUnlockPopup_ShopType_ClaimBtn_RV"}});
    script.push_back({{"at", t + (level == 3 ? 9.0 : noThanks ? 9.5 : 6.0)}, {"do", "click"}, {"name", choice[level]}});
    if (level == 0)
      script.push_back({{"at", t + 10.5}, {"do", "click"}, {"name", "ItemUnlockPopup_ShopType_SimpleClaimBtn"}});
  }
  script.push_back({{"at", kFirstStart + 5 * kLevelSeconds}, {"do", "snapshot"}, {"label", "end"}});
  // Every impression sent has its answer before the run ends.
  script.push_back({{"at", kFirstStart + 5 * kLevelSeconds + 0.05}, {"do", "cp_wait"}, {"seconds", 30}});
  std::ofstream(dir / "script.json") << script.dump();
  std::string command = std::string(NUBRA_BINARY) + " --headless --seed 3 --privacy-dialog frames:1 --save-dir " +
                        (dir / "save").string() + " --events " + (dir / "events.jsonl").string() + " --script " +
                        (dir / "script.json").string() + " --seconds 78.1 --ad-server " + server.BaseUrl() +
                        " --web-view auto:60 --sdk-settings " + (dir / "sdk.json").string() + " --remote-config " +
                        (dir / "remote.json").string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto events = Testing::ReadEventLines(dir / "events.jsonl");
  auto waits = OfType(events, "cp_wait");
  ASSERT_EQ(waits.size(), 2u);
  for (auto& w : waits) ASSERT_TRUE(w["done"]) << "the cross-promotion transfers ended in time";
  for (auto& e : OfType(events, "log"))
    EXPECT_EQ(e["text"].get<std::string>().find("Scenario step"), std::string::npos) << e["text"];

  // The win panel's interstitial at each level's end, except after a rewarded video (the
  // next opportunity skips): levels 0, 1 and 3; every second one from cross-promotion.
  std::vector<int> interstitialLevels;
  std::vector<std::string> interstitials, rewarded, banners;
  for (auto& e : OfType(events, "ad_request"))
    if (e["kind"] == "interstitial") interstitialLevels.push_back(LevelAt(e));
  EXPECT_EQ(interstitialLevels, (std::vector<int>{0, 1, 3}));
  for (auto& e : OfType(events, "ad_served")) {
    std::string s = e["source"];
    if (e["kind"] == "interstitial") interstitials.push_back(s);
    if (e["kind"] == "rewarded") rewarded.push_back(s + " " + e["placement"].get<std::string>());
    if (e["kind"] == "banner") banners.push_back(s);
  }
  EXPECT_EQ(interstitials, (std::vector<std::string>{"mediation", "crosspromo", "mediation"}));
  EXPECT_EQ(rewarded, (std::vector<std::string>{"mediation RV_WinPanel_GaugeMultiplyReward",
                                                "crosspromo RV_ItemUnlockPopup_ClaimItem",
                                                "mediation RV_WinPanel_GaugeMultiplyReward"}));

  // Every rewarded video paid once: two multiplied payouts and the claimed car.
  std::map<std::string, int> payouts;
  for (auto& e : OfType(events, "payout")) ++payouts[e["source"].get<std::string>()];
  EXPECT_EQ(payouts["win_multiply_video"], 2);
  EXPECT_EQ(payouts["win_multiply_free"], 1);
  EXPECT_EQ(payouts["win_no_thanks"], 2);
  int cars = 0;
  for (auto& e : OfType(events, "item_granted")) cars += e["itemType"] == "CAR" ? 1 : 0;
  EXPECT_EQ(cars, 1);

  // The banner alternated between the sources all along.
  ASSERT_GE(banners.size(), 10u) << ::testing::PrintToString(banners);
  for (size_t i = 1; i < banners.size(); ++i) EXPECT_NE(banners[i], banners[i - 1]) << i;

  // analytics.jsonl: a display per full-screen ad, the mediation impressions with their
  // revenue adding up to the lifetime revenue.
  int displays = 0, impressions = 0;
  double revenue = 0;
  for (auto& e : Testing::ReadEventLines(dir / "save" / "analytics.jsonl")) {
    if (e["name"] == "ad" && e["parameters"]["ad_type"] != "banner") ++displays;
    if (e["name"] == "ad_impression") {
      ++impressions;
      revenue += e["parameters"]["value"].get<double>();
    }
  }
  EXPECT_EQ(displays, 6);
  int mediationBanners = static_cast<int>(std::count(banners.begin(), banners.end(), "mediation"));
  EXPECT_EQ(impressions, 4 + mediationBanners);
  json end;
  for (auto& e : OfType(events, "snapshot"))
    if (e.value("label", "") == "end") end = e;
  ASSERT_TRUE(end.is_object());
  // Every impression reached analytics; those before the last snapshot add up to its
  // lifetime revenue (a banner may pay once more before the run ends).
  auto paid = OfType(events, "ad_impression");
  EXPECT_EQ(static_cast<int>(paid.size()), impressions);
  double untilEnd = 0, all = 0;
  for (auto& e : paid) {
    all += e["revenue"].get<double>();
    if (e["time"].get<double>() <= end["time"].get<double>()) untilEnd += e["revenue"].get<double>();
  }
  EXPECT_NEAR(all, revenue, 1e-9);
  EXPECT_NEAR(end["sdk"]["lifetimeRevenue"].get<double>(), untilEnd, 1e-9);
  EXPECT_EQ(end["panels"]["totalGameDone"], 5);

  // The ad server counted the cross-promotion impressions the game reported.
  std::map<std::string, int> reported;
  for (auto& e : OfType(events, "cp_impression")) ++reported[e["unit"].get<std::string>()];
  EXPECT_EQ(reported["Interstitial"], 1);
  EXPECT_EQ(reported["Rewarded"], 1);
  EXPECT_GE(reported["Banner"], 1);
  EXPECT_EQ(server.stats().TotalImpressions(), reported["Interstitial"] + reported["Rewarded"] + reported["Banner"])
      << server.stats().ToJson();
  server.Stop();
}

}  // namespace
