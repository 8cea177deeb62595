// Five levels of the game binary headless, with ads asked for the way the screens ask
// (the main scene's wrappers), the scripted mediation network and the local ad server:
// the interstitials follow the ad rules and the cross-promotion interval, every rewarded
// video pays once, the banner rotates, analytics holds each show and the mediation
// revenues, and the server counts the cross-promotion impressions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/HostRun.h"
#include "tools/adserver/AdServer.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using Testing::OfType;

TEST(AdsRunnerTest, FiveLevelsServeInterstitialsRewardedVideosAndBannersFromBothSources) {
  Testing::ScratchFolder dir("ads-runner");
  AdServer::Server server({.dataDir = fs::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  ASSERT_TRUE(server.Start());
  std::ofstream(dir / "sdk.json")
      << R"({"mediation": {"fill": 1, "latency": 0.2, "revenue": 0.015, "showSeconds": 1}})";
  // The ad rules: from the second finished game, every opportunity (no time or count
  // rule); cross-promotion every third interstitial and every second rewarded video; the
  // banner alternates every 4 s.
  std::ofstream(dir / "remote.json") << R"({"outcome": "success", "values": {
      "INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT": "2", "INTERSTITIAL_AD_TIME_INTERVAL": "0",
      "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "0", "LumoInterstitialInterval": "3", "LumoRewardedInterval": "2",
      "LumoBannerInterval": "2", "BannerRefreshTime": "4"}})";
  json script = json::array();
  // The ad server's queues and media first (real time; the headless run is faster than it).
  script.push_back({{"at", 0.5}, {"do", "cp_wait"}, {"seconds", 30}});
  for (int level = 0; level < 5; ++level) {
    double t = 2.0 + level * 5.0;
    script.push_back({{"at", t}, {"do", "start_game"}});
    script.push_back({{"at", t + 0.3}, {"do", "level_won"}});
    script.push_back({{"at", t + 0.5}, {"do", "ad_show"}, {"kind", "interstitial"}, {"placement", "I_end_game"}});
    // A rewarded video after the third and the fifth level: the next opportunity skips.
    // The first one is scripted to fail to display.
    if (level == 2) script.push_back({{"at", t + 2.0}, {"do", "ad_next"}, {"kind", "rewarded"}, {"outcome", "failed"}});
    if (level == 2 || level == 4)
      script.push_back(
          {{"at", t + 2.5}, {"do", "ad_show"}, {"kind", "rewarded"}, {"placement", "RV_WinPanel_GaugeMultiplyReward"}});
    if (level < 4) script.push_back({{"at", t + 4.5}, {"do", "load_level"}});
  }
  script.push_back({{"at", 26.5}, {"do", "snapshot"}, {"label", "end"}});
  // Every impression sent has its answer before the run ends.
  script.push_back({{"at", 26.55}, {"do", "cp_wait"}, {"seconds", 30}});
  std::ofstream(dir / "script.json") << script.dump();
  std::string command = std::string(NUBRA_BINARY) + " --headless --seed 3 --privacy-dialog frames:1 --save-dir " +
                        (dir / "save").string() + " --events " + (dir / "events.jsonl").string() + " --script " +
                        (dir / "script.json").string() + " --seconds 26.6 --ad-server " + server.BaseUrl() +
                        " --web-view auto:60 --sdk-settings " + (dir / "sdk.json").string() + " --remote-config " +
                        (dir / "remote.json").string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto events = Testing::ReadEventLines(dir / "events.jsonl");
  auto waits = OfType(events, "cp_wait");
  ASSERT_EQ(waits.size(), 2u);
  for (auto& w : waits) ASSERT_TRUE(w["done"]) << "the cross-promotion transfers ended in time";

  // Interstitial opportunities: refused at the first game, then shown, except the one
  // after a rewarded video; the sources follow the interval.
  std::vector<bool> accepted;
  for (auto& e : OfType(events, "ad_show"))
    if (e["kind"] == "interstitial") accepted.push_back(e["accepted"]);
  EXPECT_EQ(accepted, (std::vector<bool>{false, true, true, false, true}));
  std::vector<std::string> interstitials, rewarded, banners;
  for (auto& e : OfType(events, "ad_served")) {
    std::string source = e["source"];
    if (e["kind"] == "interstitial") interstitials.push_back(source);
    if (e["kind"] == "rewarded") rewarded.push_back(source);
    if (e["kind"] == "banner") banners.push_back(source);
  }
  EXPECT_EQ(interstitials, (std::vector<std::string>{"mediation", "mediation", "crosspromo"}));
  // The scripted failure counts as a mediation turn: the next video is cross-promotion's.
  EXPECT_EQ(rewarded, (std::vector<std::string>{"none", "crosspromo"}));

  // Every rewarded video paid once; the failed one told its screen so.
  std::vector<std::string> rewards;
  for (auto& e : OfType(events, "ad_reward")) rewards.push_back(e["outcome"]);
  EXPECT_EQ(rewards, (std::vector<std::string>{"Failed", "Rewarded"}));

  // The banner rotated between the two sources.
  ASSERT_GE(banners.size(), 4u) << ::testing::PrintToString(banners);
  for (size_t i = 1; i < banners.size(); ++i) EXPECT_NE(banners[i], banners[i - 1]) << i;

  // Analytics: a display per full-screen ad, and the mediation impressions with their
  // revenue adding up to the lifetime revenue.
  auto collected = Testing::ReadEventLines(dir / "save" / "analytics.jsonl");
  int displays = 0, impressions = 0;
  double revenue = 0;
  for (auto& e : collected) {
    if (e["name"] == "ad" && e["parameters"]["ad_type"] != "banner") ++displays;
    if (e["name"] == "ad_impression") {
      ++impressions;
      revenue += e["parameters"]["value"].get<double>();
      EXPECT_EQ(e["parameters"]["ad_platform"], "appLovinMAX");
    }
  }
  EXPECT_EQ(displays, 4);
  int mediationBanners = static_cast<int>(std::count(banners.begin(), banners.end(), "mediation"));
  EXPECT_EQ(impressions, 2 + mediationBanners) << "two interstitials and each mediation banner";
  json end;
  for (auto& e : OfType(events, "snapshot"))
    if (e.value("label", "") == "end") end = e;
  ASSERT_TRUE(end.is_object());
  EXPECT_NEAR(end["sdk"]["lifetimeRevenue"].get<double>(), revenue, 1e-9);

  // The ad server counted every cross-promotion impression the game reported: the
  // interstitial, the video and the banners (a banner brought back within its period is
  // the same impression).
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
