// Placement queues, prewarming, the installed-games filter and the impression and click
// targets, with the service running against the local ad server.
#include <gtest/gtest.h>

#include <set>

#include "CrossPromoFixture.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/Targets.h"
#include "framework/crosspromo/lumo/LumoWire.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/UrlOpener.h"
#include "tests/platform/http/LocalServer.h"

namespace CrossPromoTests {
namespace {

// A queue on its own: ads are made ready by hand, the filter refuses listed packages.
struct QueueHost : IAdQueueHost {
  // Identifiers refused by CanShowAd. The set can be changed in the middle of a test, and the
  // queue's next call sees the change.
  std::set<std::string> refused;
  std::shared_ptr<AssetsDownloadManager> downloads = std::make_shared<AssetsDownloadManager>();
  bool CanShowAd(const AdFilterArgs& args) override { return !refused.contains(args.bundleId); }
  AssetsDownloadManager& DownloadManager() override { return *downloads; }
};

// Builds an ad that has a video address but no local file, which means it is not ready. A test
// makes it ready by filling in localContentAssetUrl. The identifier set here is also the one the
// queue hands to the filter, so refusing "a" blocks this ad.
std::shared_ptr<AdData> Ad(const std::string& id) {
  auto ad = std::make_shared<AdData>();
  ad->internalIdentifier = id;
  ad->remoteContentAssetUrl = "http://127.0.0.1:9/" + id + ".mp4";
  return ad;
}

// Looking for an ad remembers the unready ones it passes over. With a, b and c queued and c alone
// ready, the search returns c and remembers indexes 0 and 1. Once a is ready it is offered from
// that memory, which leaves index 1, and the next search returns to c.
TEST(AdQueueTest, SkippedAdsAreOfferedFirstOnceReady) {
  // The queue keeps using this host after construction, so the host is declared first and
  // destroyed last.
  QueueHost host;
  AdQueue queue("default", host);
  auto a = Ad("a"), b = Ad("b"), c = Ad("c");
  for (auto& ad : {a, b, c}) queue.Append(ad);
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), nullptr) << "nothing ready yet";
  c->localContentAssetUrl = "/c.mp4";
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), c);
  EXPECT_EQ(queue.notReadyElements(), (std::vector<int>{0, 1}));
  a->localContentAssetUrl = "/a.mp4";
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), a) << "a remembered ad comes before the rotation";
  EXPECT_EQ(queue.notReadyElements(), (std::vector<int>{1}));
  // The rotation does not move by itself: the impression advances it.
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), c);
  // The rotation stood at index 2 of three ads, so one step wraps to 0. That is ad a, which is
  // ready by now.
  queue.Advance();
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), a) << "index 0 after wrapping";
  host.refused = {"a"};
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), c) << "an installed game is never offered";
}

// With no remote address there is nothing to fetch, so such an ad counts as ready. Readiness alone
// therefore does not make it showable: with the second argument true it is passed over, with false
// it is offered.
TEST(AdQueueTest, AnAdWithoutVideoIsNeverAvailable) {
  QueueHost host;
  AdQueue queue("default", host);
  auto ad = Ad("a");
  ad->remoteContentAssetUrl.clear();
  queue.Append(ad);
  EXPECT_TRUE(ad->ContentAssetReady());
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, true), nullptr);
  EXPECT_EQ(queue.GetNextReadyQueueElement(false, false), ad);
}

// After the update the priorities are 0.25 for item 3, 0.5 for item 4, 1 for items 2 and 5, and 2
// for item 1. Items 2 and 5 are equal, so 2 comes out first because it went in first.
TEST(SimplePriorityQueueTest, SmallestFirstAndEqualPrioritiesInInsertionOrder) {
  PriorityQueue::SimplePriorityQueue<int> q;
  for (auto [item, priority] : std::vector<std::pair<int, float>>{{1, 2}, {2, 1}, {3, 2}, {4, 0.5f}, {5, 1}})
    q.Enqueue(item, priority);
  q.UpdatePriority(3, 0.25f);
  std::vector<int> order;
  while (q.Count() > 0) order.push_back(q.Dequeue());
  EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 5, 1}));
}

class ServiceTest : public Fixture {
 protected:
  // Gives access to the queues, which the interface returned by the service does not offer. The
  // cast is not checked at run time, so it relies on each unit's controller deriving from
  // AdUnitControllerBase. The reference belongs to the running service and must be fetched again
  // after Core::Reset.
  AdUnitControllerBase& Controller(AdUnit unit) {
    return static_cast<AdUnitControllerBase&>(service()->GetAdUnitController(unit));
  }
};

// Several units want the same videos, and each file must still be requested once. The 11 files are
// checked by name, so a second request for one of them cannot hide behind the total.
TEST_F(ServiceTest, SharedMediaAreDownloadedOnceAndAtMostThreeAtATime) {
  // Every ad prewarmed: each video is shared by the square, interstitial and rewarded lists.
  json config = Config({{"CrossPromo",
                         {{"embeddedSquareConfiguration", {{"adsDownloadedInAdvance", 10}}},
                          {"interstitialConfiguration", {{"adsDownloadedInAdvance", 10}}},
                          {"rewardedConfiguration", {{"adsDownloadedInAdvance", 10}}},
                          {"bannerConfiguration", {{"adsDownloadedInAdvance", 10}}}}}});
  Start(ConsentStatus::Granted, ConsentStatus::Granted, config);
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  auto s = stats();
  for (auto& [file, count] : s.mediaRequests) EXPECT_EQ(count, 1) << file;
  EXPECT_EQ(s.mediaRequests.size(), 5u /*videos*/ + 4u /*banners*/ + 2u /*host pages*/);
  // Compared for equality and not as an upper bound: the limit has to be reached as well as kept,
  // which shows that downloads really run side by side.
  EXPECT_EQ(service()->assetsDownloadManager()->peakActiveDownloads(), 3);
  // Walks through every ad of every unit's default queue and also looks on disk, because a ready
  // flag alone would not prove that the file was written.
  for (AdUnit unit : kAdUnits)
    for (auto& ad : Controller(unit).QueueOf("default")->Ads()) {
      EXPECT_TRUE(ad->ContentAssetReady() && ad->HostAssetReady()) << ToString(unit) << " " << ad->internalIdentifier;
      EXPECT_TRUE(std::filesystem::exists(ad->localContentAssetUrl)) << ad->localContentAssetUrl;
    }
}

// Prewarming follows the rotation. An impression on ad 0 moves the index to 1, and the files
// wanted next move with it, while ad 4 is still too far ahead to be fetched.
TEST_F(ServiceTest, PrewarmStartsOnlyTheNextAdsAndAnImpressionMovesOn) {
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Interstitial).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  auto ads = Controller(AdUnit::Interstitial).QueueOf("default")->Ads();
  EXPECT_TRUE(ads[0]->ContentAssetReady() && ads[0]->HostAssetReady());
  auto info = DisplayedAdInfo::From(*ads[0], "default");
  // The impression is executed directly, without a presenter. The index has already moved when the
  // call returns, before another frame has run.
  service()->ExecuteImpression(AdUnit::Interstitial, info);
  EXPECT_EQ(Controller(AdUnit::Interstitial).QueueOf("default")->currentAdIndex(), 1);
  ASSERT_TRUE(Settle());
  // The embedded square's two ahead had already fetched ads 1 and 2's videos.
  EXPECT_TRUE(ads[1]->ContentAssetReady());
  EXPECT_FALSE(ads[4]->ContentAssetReady()) << "prewarming stays a few ads ahead";
}

// The installed list is set before Start so that the first prewarm pass already sees it. The
// server's request counts then show that the filter works before a download and not just when an
// ad is picked.
TEST_F(ServiceTest, InstalledGamesAreNeitherOfferedNorPrewarmed) {
  Platform::PackageManager::SetInstalled({"com.mireo.skyhop", "com.mireo.pixelharbor"});
  Start(ConsentStatus::Granted, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo", {{"queryForEmbeddedSquare", false}}}}));
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(stats().mediaRequests.contains("skyhop.mp4"));
  EXPECT_FALSE(stats().mediaRequests.contains("pixelharbor.mp4"));
  auto ad = service()->GetAd<Rewarded>();
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->AdInfo().promotedAppId, "com.mireo.turbotacos");
  // A package manager that cannot answer hides nothing.
  Platform::PackageManager::SetQueriesFail(true);
  // The game is still on the installed list, but since the query fails it may be shown: a failed
  // lookup must not empty the queues.
  EXPECT_TRUE(service()->CanShowAd({.bundleId = "com.mireo.skyhop"}));
}

// The queue holds a broken ad followed by a good one, and one ad is to be fetched in advance. The
// first start asks for the broken file once, then goes on to the good one. Five more passes bring
// the broken file to 1 + 2 = 3 requests and no further.
TEST_F(ServiceTest, AFailedDownloadDoesNotHoldThePrewarmAndIsRetriedThreeTimesAtMost) {
  NubraTest::LocalServer media;
  media.ServeStatus("/broken.mp4", 500);
  media.ServeFile("/good.mp4", "not really a clip", "video/mp4");
  // This server plays both roles: it answers the queue request and serves the files named in it.
  // The handler builds the addresses when it is called, from the server object that lives as long
  // as the test.
  media.server().Post("/api/queue", [&](const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const char* file : {"broken", "good"})
      list.push_back({{"app_id", std::string("com.") + file},
                      {"assets", {{"video", media.Url(std::string("/") + file + ".mp4")}}}});
    res.set_content(json{{"app", "com.mireo.nubra"}, {"ad_units", {{"video", list}}}}.dump(), "application/json");
  });
  Start(ConsentStatus::Denied, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo",
                 {{"serviceUrl", media.Url("/")},
                  {"queryForBanners", false},
                  {"queryForInterstitials", false},
                  {"queryForRewarded", false}}},
                {"CrossPromo", {{"embeddedSquareConfiguration", {{"adsDownloadedInAdvance", 1}}}}}}));
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::EmbeddedSquare).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(media.Hits("/broken.mp4"), 1);
  auto queue = Controller(AdUnit::EmbeddedSquare).QueueOf("default");
  for (int pass = 0; pass < 5; ++pass) {
    // Each turn runs one prewarm pass by hand and waits for its downloads, so every pass sees the
    // result of the one before.
    queue->QueueNextAdForDownload();
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(media.Hits("/broken.mp4"), 3) << "retried at later passes, three attempts per start";
  EXPECT_EQ(media.Hits("/good.mp4"), 1) << "the failed ad does not block the next one";
  EXPECT_TRUE(service()->IsAdAvailable(AdUnit::EmbeddedSquare));
  EXPECT_TRUE(Logged("[CP] Could not download asset " + media.Url("/broken.mp4")));
}

// The click address leads to the ad server, which counts the click and redirects to the store
// page. What gets opened is the store app's form of that address, with the query carried over as
// it was: the escaped %3D in the referrer stays escaped.
TEST_F(ServiceTest, AClickOnAStorePageOpensTheStoreWithTheSameQuery) {
  Start();
  DisplayedAdInfo info{.placementIdentifier = "default",
                       .promotedAppId = "com.mireo.skyhop",
                       .clickTrackingUrl = server->BaseUrl() + "click/com.mireo.skyhop"};
  auto click = service()->ExecuteClickAsync(AdUnit::Interstitial, info);
  ASSERT_TRUE(FramesUntil([&] { return click.IsCompleted(); }));
  EXPECT_EQ(Platform::UrlOpener::Opened(),
            (std::vector<std::string>{"market://details?id=com.mireo.skyhop&referrer=utm_source%3Dnubra"}));
  EXPECT_EQ(stats().clicks["com.mireo.skyhop"], 1);
}

// The first address has the store's host and is rewritten. The other two mention the same name in
// the query or in the path, and they must come back unchanged.
TEST(StoreUrlTest, OnlyTheHostDecidesWhetherItIsAStorePage) {
  struct Case {
    const char* url;
    const char* opened;
  };
  for (Case c : {Case{"https://play.google.com/store/apps/details?id=a.b", "market://details?id=a.b"},
                 Case{"https://example.test/?next=play.google.com", "https://example.test/?next=play.google.com"},
                 Case{"https://example.test/play.google.com/x?id=1", "https://example.test/play.google.com/x?id=1"}})
    EXPECT_EQ(RedirectAndOpenStoreClickTarget::StoreUrlFor(c.url), c.opened);
}

TEST_F(ServiceTest, ARedirectToAnythingButTheWebIsNotOpened) {
  NubraTest::LocalServer tracker;
  tracker.server().Get("/click", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "intent://evil#Intent;end");
  });
  Start();
  // The info holds nothing but the click address, which is enough to run a click. The redirect's
  // own address must not appear among the opened ones.
  auto click = service()->ExecuteClickAsync(AdUnit::Banner, {.clickTrackingUrl = tracker.Url("/click")});
  ASSERT_TRUE(FramesUntil([&] { return click.IsCompleted(); }));
  // The redirect target refuses; the plain click URL is opened by the last target instead.
  EXPECT_EQ(Platform::UrlOpener::Opened(), (std::vector<std::string>{tracker.Url("/click")}));
  // The opener makes a check of its own as well and returns false for a script address.
  EXPECT_FALSE(Platform::UrlOpener::Open("javascript:alert(1)"));
}

// An ad that brings its own impression address is reported there and nowhere else. After three
// failed attempts the impression is given up, and the count of 0 shows that it is not passed on to
// the server's event endpoint instead.
TEST_F(ServiceTest, OwnImpressionUrlsAreTriedThreeTimesAndNeverReachTheEventEndpoint) {
  NubraTest::LocalServer tracker;
  tracker.ServeStatus("/impression", 503);
  Start();
  service()->ExecuteImpression(AdUnit::Interstitial,
                               {.placementIdentifier = "default", .impressionTrackingUrl = tracker.Url("/impression")});
  // The final log line marks the end of the retries, so the counts below are read when no further
  // attempt is pending.
  ASSERT_TRUE(FramesUntil([&] { return Logged("[cp] Could not find suitable target for impression!"); }));
  EXPECT_EQ(tracker.Hits("/impression"), 3);
  EXPECT_EQ(LogCount("[cp] Can't execute impression request on attempt"), 3u);
  EXPECT_TRUE(Logged("[cp] Can't execute impression request on attempt 3 of 3."));
  EXPECT_EQ(stats().eventRequests, 0);
}

// The info has no impression address, so the report goes to the ad server. The advertising
// identifier in it depends on the consent at the moment of sending, which the test changes between
// sends.
TEST_F(ServiceTest, AnAdWithoutItsOwnUrlIsReportedToTheServerWithTheIdentifierInForce) {
  Start(ConsentStatus::Unknown);
  Frames(5);
  DisplayedAdInfo info{.placementIdentifier = "default",
                       .creationId = "clip",
                       .promotedAppId = "com.mireo.moonminer",
                       .promotedAppName = "Moon Miner",
                       .clickTrackingUrl = "https://x.test/c",
                       .promotedMediaType = "puzzle"};
  // Sends one impression, waits until the server has counted one more event and returns the newest
  // body. That body belongs to this call because the test sends one event at a time. The check
  // inside is an EXPECT because ASSERT cannot be used in a function that returns a value.
  auto sendAndWait = [&](AdUnit unit) {
    int before = stats().eventRequests;
    service()->ExecuteImpression(unit, info);
    EXPECT_TRUE(FramesUntil([&] { return stats().eventRequests == before + 1; }));
    return json::parse(stats().eventBodies.back());
  };
  json body = sendAndWait(AdUnit::EmbeddedSquare);
  EXPECT_EQ(body["tracking_idfa"], Lumo::kZeroIdfa) << "undecided: the zero identifier";
  // The report uses other names than the info: placementIdentifier becomes placement_name,
  // promotedMediaType becomes promoted_app_type, clickTrackingUrl becomes url and creationId
  // becomes asset.
  EXPECT_EQ(body["placement_name"], "default");
  EXPECT_EQ(body["event_type"], "display");
  EXPECT_EQ(body["promoted_app_id"], "com.mireo.moonminer");
  EXPECT_EQ(body["promoted_app_type"], "puzzle");
  EXPECT_EQ(body["url"], "https://x.test/c");
  EXPECT_EQ(body["asset"], "clip");
  consent()->Change(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
  Frames(3);  // the identifier arrives at a frame boundary
  EXPECT_EQ(sendAndWait(AdUnit::Rewarded)["tracking_idfa"], Platform::AdvertisingId::settings().id);
  consent()->Change(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
  // No frame is run between the withdrawal and this send, so a cached identifier would show up
  // here.
  EXPECT_EQ(sendAndWait(AdUnit::Banner)["tracking_idfa"], Lumo::kZeroIdfa) << "taken at send time";
  EXPECT_EQ(stats().impressions["com.mireo.moonminer"], 3);

  // Analytics is a consent separate from the advertising identifier. Denying the identifier still
  // lets a report go out with the zero value, while denying analytics leaves the impression
  // without any target.
  consent()->Change(ConsentType::Analytics, ConsentStatus::Denied);
  service()->ExecuteImpression(AdUnit::Banner, info);
  ASSERT_TRUE(FramesUntil([&] { return Logged("[cp] Could not find suitable target for impression!"); }));
  EXPECT_EQ(stats().eventRequests, 3) << "nothing is sent while analytics is denied";
}

// A bad waterfall source must not bring down the start: the reason is logged and no service is
// registered, so service() returns null. Each case resets the core first so that it begins without
// the service of the case before.
TEST_F(ServiceTest, ConfigurationErrorsLeaveTheServiceWithoutAds) {
  struct Case {
    const char* source;
    const char* logged;
  };
  for (Case c : {Case{"", "Could not initialize Cross Promo service. The waterfall source is not set!"},
                 Case{"Vantor.CrossPromo.NoSuchSource",
                      "The waterfall source instance type is not assignable to IWaterfallsSource!"}}) {
    Core::Reset();
    Start(ConsentStatus::Granted, ConsentStatus::Granted, Config({{"CrossPromo", {{"waterfallsSource", c.source}}}}));
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(service(), nullptr);
  }
  // A service that was not started still answers: a unit outside the known values and a type that
  // is no ad both throw, while asking for an available ad simply gives false.
  CrossPromoService standalone;
  EXPECT_THROW(standalone.GetAdUnitController(static_cast<AdUnit>(7)), std::out_of_range);
  EXPECT_THROW(CrossPromoService::ConvertTypeToAdUnit(typeid(int)), std::invalid_argument);
  EXPECT_EQ(CrossPromoService::ConvertTypeToAdUnit(typeid(Rewarded)), AdUnit::Rewarded);
  EXPECT_FALSE(standalone.IsAdAvailable(AdUnit::Banner, ""));
}

}  // namespace
}  // namespace CrossPromoTests

namespace CrossPromoTests {
namespace {

// The ad server runs on across the restart and its counters keep adding up. Equal media counts
// before and after therefore mean that the second start fetched nothing, while the queue, which is
// not taken from the cache, is requested once more.
TEST_F(ServiceTest, AWarmStartDownloadsNoMediaAndAsksForTheQueueOnce) {
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  auto cold = stats();
  int coldMedia = 0;
  // The total must be above 0, or the comparison of media counts further down would hold without
  // proving anything.
  for (auto& [file, n] : cold.mediaRequests) coldMedia += n;
  EXPECT_GT(coldMedia, 0);

  // The next start of the game: same disk, fresh process state.
  Core::Reset();
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service()->IsAdAvailable(AdUnit::Rewarded); }));
  ASSERT_TRUE(Settle());
  auto warm = stats();
  EXPECT_EQ(warm.queueRequests, cold.queueRequests + 1);
  EXPECT_EQ(warm.mediaRequests, cold.mediaRequests) << "every prewarmed file came from the cache";
  EXPECT_TRUE(service()->IsAdAvailable(AdUnit::Interstitial));
  EXPECT_TRUE(service()->IsAdAvailable(AdUnit::Banner));
}

}  // namespace
}  // namespace CrossPromoTests

namespace CrossPromoTests {
namespace {

// With the main thread recorded, the asset cache answers a cached file inside the call,
// while the queue that asked is in the middle of its prewarm pass.
TEST_F(ServiceTest, CacheAnswersInsideThePrewarmCallDoNotDeadlock) {
  // The first start fills the cache on disk. The second one below is the one under test.
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  ASSERT_TRUE(Settle());
  Core::Reset();
  // Has to come before the second Start, so that the cache can answer on the same thread inside
  // the call. If the prewarm pass held a lock during that call, the answer would need the same
  // lock, and the test would hang instead of failing.
  ThreadUtility::SetMainThreadId();
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  // Every prewarmed file is ready at once, without a frame in between.
  for (AdUnit unit : {AdUnit::Interstitial, AdUnit::Rewarded, AdUnit::Banner})
    EXPECT_TRUE(service()->IsAdAvailable(unit)) << ToString(unit);
  // The recorded thread is global state and outlasts this test, so it is cleared for the tests
  // that follow.
  ThreadUtility::ResetMainThread();
}

}  // namespace
}  // namespace CrossPromoTests

namespace CrossPromoTests {
namespace {

// Downloads in flight keep their ads alive: new waterfalls replace the queues and the
// download queue is stopped while the files are still on their way.
TEST_F(ServiceTest, DownloadsOutliveTheQueuesThatAskedForThem) {
  // This server holds the answer back until Release is called, which keeps the downloads in flight
  // while the test changes everything around them.
  NubraTest::LocalServer media;
  media.ServeStall("/slow.mp4", "part of a clip");
  // Every query is switched off, so the ads built by hand below are the only ones competing for
  // downloads.
  Start(ConsentStatus::Granted, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo",
                 {{"queryForBanners", false},
                  {"queryForInterstitials", false},
                  {"queryForRewarded", false},
                  {"queryForEmbeddedSquare", false}}}}));
  auto& squares = Controller(AdUnit::EmbeddedSquare);
  std::vector<WaterfallEntry> entries;
  // The number after the question mark makes each address different. Otherwise the five ads would
  // share one file and a single download.
  for (int i = 0; i < 5; ++i)
    entries.push_back({.internalId = "com.slow" + std::to_string(i),
                       .targetPlacement = "default",
                       .contentAssetsUrl = {{"video", media.Url("/slow.mp4?" + std::to_string(i))}}});
  squares.SetWaterfallsData(entries);
  // A weak pointer, so that the test does not keep the ad alive itself and expired() tells whether
  // anyone else still does.
  std::weak_ptr<AdData> first = squares.QueueOf("default")->Ads()[0];
  ASSERT_TRUE(FramesUntil([&] { return service()->assetsDownloadManager()->activeDownloads() == 2; }));
  // Replacing the waterfalls drops the queue's hold on its ads, and stopping the manager drops
  // what was waiting. The transfers already running are not cut off, and each keeps its ad until
  // its file is delivered.
  squares.SetWaterfallsData({});
  service()->assetsDownloadManager()->StopAllDownloads();
  EXPECT_FALSE(first.expired()) << "the running download still holds its ad";
  media.Release();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(first.expired()) << "and lets go of it once delivered";
  EXPECT_EQ(service()->assetsDownloadManager()->activeDownloads(), 0);
}

}  // namespace
}  // namespace CrossPromoTests
