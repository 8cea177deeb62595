// The game as it runs headless against the local ad server: the queue and the prewarm
// finish, an interstitial and a rewarded ad are shown through native web-view events, and
// the server counts their impressions and clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "platform/host/Host.h"
#include "platform/http/HttpClient.h"
#include "platform/runtime/Console.h"
#include "tests/support/HostRun.h"
#include "tools/adserver/AdServer.h"
#include "tools/modules/AllModules.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Keeps the order in which the events were written. Each event must have a "type" field, because
// reading a missing key from a constant JSON object is not allowed.
std::vector<json> OfType(const std::vector<json>& events, const std::string& type) {
  std::vector<json> out;
  for (auto& e : events)
    if (e["type"] == type) out.push_back(e);
  return out;
}

// Checks one run from three sides: the events the game wrote, the counters of the server and the
// game's final snapshot. The numbers have to agree, for instance 2 impressions and 2 clicks in
// each.
TEST(CrossPromoRunnerTest, InterstitialAndRewardedThroughNativeEvents) {
  // A new folder also means an empty asset cache, without which the request count for the shared
  // clip would mean nothing.
  Testing::ScratchFolder dir("crosspromo-runner");
  AdServer::Server server({.dataDir = fs::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  ASSERT_TRUE(server.Start());
  Platform::Console::SetEchoToStderr(false);
  // Times are in seconds and fit into the 2 second run. The cp_native steps name no unit, so the
  // interstitial is hidden at 0.9 before the rewarded ad is shown at 1.0. The interstitial is
  // clicked by a native event, the rewarded ad by cp_click.
  json script = json::array({
      {{"at", 0.5}, {"do", "cp_wait"}},
      {{"at", 0.6}, {"do", "cp_show"}, {"unit", "Interstitial"}},
      {{"at", 0.7}, {"do", "cp_native"}, {"event", "shown"}, {"data", "true"}},
      {{"at", 0.8}, {"do", "cp_native"}, {"event", "click"}},
      {{"at", 0.9}, {"do", "cp_native"}, {"event", "hidden"}},
      {{"at", 1.0}, {"do", "cp_show"}, {"unit", "Rewarded"}},
      {{"at", 1.1}, {"do", "cp_native"}, {"event", "shown"}, {"data", "true"}},
      {{"at", 1.2}, {"do", "cp_click"}, {"unit", "Rewarded"}},
      {{"at", 1.3}, {"do", "cp_native"}, {"event", "hidden"}, {"data", "true"}},
      {{"at", 1.5}, {"do", "cp_wait"}},
      {{"at", 1.6}, {"do", "snapshot"}},
  });
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the host reads it.
  std::ofstream(dir / "script.json") << script.dump();
  Vantor::Core::Reset();
  {
    // The host lives in a block of its own, so it is gone before the core is reset and the event
    // file is read.
    Platform::Host host;
    Nubra::RegisterAllModules(host);
    EXPECT_EQ(
        Testing::RunHost(host, {"--headless", "--data", std::string(NUBRA_SOURCE_DIR) + "/data", "--save-dir",
                                (dir / "save").string(), "--events", (dir / "events.jsonl").string(), "--seconds", "2",
                                "--ad-server", server.BaseUrl(), "--script", (dir / "script.json").string()}),
        0);
  }
  Vantor::Core::Reset();
  Platform::Console::SetEchoToStderr(true);
  auto events = Testing::ReadEventLines(dir / "events.jsonl");

  auto outcomes = OfType(events, "cp_queue_outcome");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["status"], 200);
  auto waits = OfType(events, "cp_wait");
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_TRUE(waits[0]["done"]) << "the prewarm finished";
  auto shows = OfType(events, "cp_show");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_TRUE(shows[0]["filled"]);
  EXPECT_TRUE(shows[1]["filled"]);
  std::vector<std::string> adEvents;
  for (auto& e : OfType(events, "cp_ad_event"))
    adEvents.push_back(e["unit"].get<std::string>() + " " + e["event"].get<std::string>());
  // Each expected entry is searched for by itself, so neither the order nor additional events
  // matter here.
  for (const char* expected : {"Interstitial shown", "Interstitial clicked", "Interstitial hidden", "Rewarded shown",
                               "Rewarded clicked", "Rewarded hidden_with_result", "Rewarded hidden"})
    EXPECT_NE(std::find(adEvents.begin(), adEvents.end(), expected), adEvents.end()) << expected;
  auto impressions = OfType(events, "cp_impression");
  ASSERT_EQ(impressions.size(), 2u);
  // This loop would also pass without any click result. The two opened addresses checked after it
  // make sure that both clicks went through.
  for (auto& e : OfType(events, "cp_click_result"))
    EXPECT_EQ(e["target"], "Vantor.CrossPromo.RedirectAndOpenStoreClickTarget");
  EXPECT_EQ(OfType(events, "url_opened").size(), 2u);

  AdServer::Stats stats = server.stats();
  EXPECT_EQ(stats.queueRequests, 1);
  EXPECT_EQ(stats.TotalImpressions(), 2) << stats.ToJson();
  EXPECT_EQ(stats.TotalClicks(), 2) << stats.ToJson();
  // The first interstitial and rewarded ads promote the same game; its clip came once.
  EXPECT_EQ(stats.mediaRequests["skyhop.mp4"], 1);

  auto snapshots = OfType(events, "snapshot");
  ASSERT_FALSE(snapshots.empty());
  // Takes the last snapshot, written after both ads were hidden, which is why the lists of active
  // ads must be empty.
  json cp = snapshots.back()["crosspromo"];
  EXPECT_EQ(cp["impressionsSent"], 2) << cp.dump();
  EXPECT_EQ(cp["clicks"], 2);
  EXPECT_TRUE(cp["activeAds"]["interstitial"].empty());
  EXPECT_TRUE(cp["activeAds"]["rewarded"].empty());
  EXPECT_LE(cp["media"]["peakActive"].get<int>(), 3);
  server.Stop();
}

}  // namespace
