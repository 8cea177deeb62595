// The queue request against the local ad server: when it is sent, what it carries, how
// failures are retried and what answers are accepted.
#include <gtest/gtest.h>

#include "CrossPromoFixture.h"
#include "framework/crosspromo/lumo/LumoWaterfallSource.h"
#include "platform/adid/AdvertisingId.h"
#include "tests/platform/http/LocalServer.h"

namespace CrossPromoTests {
namespace {

// Adds views of what the server received and of the source under test. The source exists once
// Start has run, so source() must not be called before it.
class LumoSourceTest : public Fixture {
 protected:
  json QueueBody(size_t i = 0) const {
    auto bodies = stats().queueBodies;
    // Gives a null json when that request has not arrived, so tests wait for the request count
    // before they read fields.
    return i < bodies.size() ? json::parse(bodies[i]) : json();
  }
  int QueueRequests() const { return stats().queueRequests; }
  // Yields null if the configured waterfall source is of another class.
  std::shared_ptr<Lumo::LumoWaterfallSource> source() const {
    return std::dynamic_pointer_cast<Lumo::LumoWaterfallSource>(service()->WaterfallsSource());
  }
};

TEST_F(LumoSourceTest, RequestCarriesTheDeviceAndTheEnabledUnitsInOrder) {
  Start(ConsentStatus::Granted, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo", {{"queryForEmbeddedSquare", false}}}}));
  // Waits for an available ad as well as the request, so the answer has been processed before the
  // checks below.
  ASSERT_TRUE(FramesUntil([&] { return QueueRequests() == 1 && service()->IsAdAvailable(AdUnit::Interstitial); }));
  json body = QueueBody();
  EXPECT_EQ(body["idfa"], Platform::AdvertisingId::settings().id);
  EXPECT_TRUE(body["idfv"].is_null());
  EXPECT_EQ(body["app_id"], "com.mireo.nubra");
  EXPECT_EQ(body["device_region"], "AT");
  EXPECT_EQ(body["device_language"], "de");
  // The list is compared in order, and the embedded square is missing because the configuration
  // above turned its query off.
  EXPECT_EQ(body["ad_units"], json({"banner", "interstitial", "rewarded"}));
  // The identifier is never logged in the clear.
  EXPECT_FALSE(Logged(Platform::AdvertisingId::settings().id));
  EXPECT_FALSE(service()->GetAdUnitController(AdUnit::EmbeddedSquare).IsAvailable());
  // 600 frames are 10 s of game time, enough for a repeated request to show up.
  Frames(600);
  EXPECT_EQ(QueueRequests(), 1) << "one request per start";
}

TEST_F(LumoSourceTest, DeniedConsentSendsTheZeroIdentifierAndUndecidedSendsNothing) {
  Start(ConsentStatus::Denied);
  ASSERT_TRUE(FramesUntil([&] { return QueueRequests() == 1; }));
  // Denied consent still sends the request, but with the zero identifier in place of the device's
  // own.
  EXPECT_EQ(QueueBody()["idfa"], Lumo::kZeroIdfa);
  EXPECT_EQ(Platform::AdvertisingId::requestCount(), 0) << "no identifier is asked for without consent";
}

TEST_F(LumoSourceTest, UndecidedConsentWaitsForTheAnswer) {
  Start(ConsentStatus::Unknown);
  // Two seconds of game time without a decision; a source that did not wait would have sent its
  // request by then.
  Frames(120);
  EXPECT_EQ(QueueRequests(), 0);
  // Change is used because it raises the event; writing to the statuses map would leave the
  // waiting source unaware.
  consent()->Change(ConsentType::Analytics, ConsentStatus::Granted);
  Frames(30);
  EXPECT_EQ(QueueRequests(), 0) << "other consent types do not count";
  consent()->Change(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
  ASSERT_TRUE(FramesUntil([&] { return QueueRequests() == 1; }));
  EXPECT_EQ(QueueBody()["idfa"], Platform::AdvertisingId::settings().id);
}

TEST_F(LumoSourceTest, FailuresAreTriedThreeTimesThreeSecondsApart) {
  // Set before Start, since the first request goes out soon after the host starts.
  server->SetQueueMode(AdServer::QueueMode::Fail);
  Start(ConsentStatus::Denied);
  ASSERT_TRUE(
      FramesUntil([&] { return QueueRequests() == 1 && source()->attempts() == 1 && Logged("attempt 1 of 3"); }));
  ASSERT_TRUE(FramesUntil([&] { return Logged("Could not fetch data from server on attempt 1 of 3"); }));
  // The wait is game time: nothing is sent again before three seconds of frames.
  double failedAt = world->clock().unscaledTime;
  while (world->clock().unscaledTime < failedAt + 2.9) Frames(1);
  EXPECT_EQ(QueueRequests(), 1);
  ASSERT_TRUE(FramesUntil([&] { return QueueRequests() == 2; }));
  // The small tolerance absorbs rounding from adding up many frame times.
  EXPECT_GE(world->clock().unscaledTime, failedAt + 3.0 - 1e-6);
  ASSERT_TRUE(FramesUntil([&] { return Logged("Could not fetch queue data after 3 failed attempts."); }, 30));
  EXPECT_EQ(QueueRequests(), 3);
  EXPECT_TRUE(
      Logged("[lumo] Could not fetch data from server on attempt 3 of 3. Http return code: 500. Waiting 3 "
             "seconds to retry."));
  // 400 frames are about 6.7 s, more than two retry waits, so a fourth attempt would be seen.
  Frames(400);
  EXPECT_EQ(QueueRequests(), 3);
  EXPECT_FALSE(service()->IsAdAvailable(AdUnit::Interstitial));
}

TEST_F(LumoSourceTest, ServerDownCountsAsStatusZero) {
  // Nothing listens on this port, so the connection fails and there is no HTTP status to report.
  // The override replaces just the service address; the rest of the default node stays.
  Start(ConsentStatus::Denied, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo",
                 {{"serviceUrl", "http://127.0.0.1:" + std::to_string(NubraTest::ClosedPort()) + "/"}}}}));
  ASSERT_TRUE(FramesUntil([&] { return Logged("Could not fetch queue data after 3 failed attempts."); }, 40));
  // One line per attempt: a failed connection goes through the same three tries as a 500 answer.
  EXPECT_EQ(LogCount("Http return code: 0."), 3u);
}

// Answers that end the query at once, each with its own log line and no ads.
TEST_F(LumoSourceTest, AnswersThatEndTheQuery) {
  struct Case {
    AdServer::QueueMode mode;
    const char* logged;
  };
  for (Case c :
       {Case{AdServer::QueueMode::BadRequest, "[lumo] Bad Request. No retry attempts will be made.\nRequest sent:"},
        Case{AdServer::QueueMode::NoContent,
             "[lumo] queue request was successful, but no content is available for this app."},
        Case{AdServer::QueueMode::Garbage, "[lumo] Queue response was refused: the answer is not JSON."}}) {
    SCOPED_TRACE(c.logged);
    // Each case gets a new server, folder and log history; otherwise the request count and log
    // lines of the previous case would leak into this one. The last round is left for the test
    // framework to tear down.
    TearDown();
    SetUp();
    server->SetQueueMode(c.mode);
    Start(ConsentStatus::Granted);
    ASSERT_TRUE(FramesUntil([&] { return Logged(c.logged); }));
    // Longer than the 3 s retry wait, so a source that treated this answer as a failure to retry
    // would have sent a second request.
    Frames(400);
    EXPECT_EQ(QueueRequests(), 1);
    EXPECT_FALSE(Logged("but the queue is empty")) << "no warnings about empty queues";
    EXPECT_FALSE(service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable());
    // The request body of a 400 is logged with the identifier masked.
    EXPECT_FALSE(Logged(Platform::AdvertisingId::settings().id));
  }
}

// Answers a server might send that must be refused whole, never crash or half-apply.
TEST(LumoWireTest, MalformedAnswersAreRefusedWithTheReason) {
  std::string bigList = "[";
  // Builds a list of 100 valid entries, with no comma before the first, so that the length alone
  // breaks the limit of 64.
  for (int i = 0; i < 100; ++i) bigList += std::string(i ? "," : "") + R"({"app_id":"a"})";
  bigList += "]";
  struct Case {
    std::string body, reason;
  };
  // Each body has one defect, at increasing depth, and the reason must name the place, down to the
  // list index as in ad_units.banner[0].
  for (const Case& c : std::vector<Case>{
           {R"([1,2])", "must be a JSON object"},
           {R"({"app":"x","extra":1})", "unknown member 'extra'"},
           {R"({"app":5})", "'app' in the answer must be a string"},
           {R"({"ad_units":{"banner":{}}})", "'ad_units.banner' must be a list"},
           {R"({"ad_units":{"banner":[{"app_id":1}]}})", "'app_id' in ad_units.banner[0] must be a string"},
           {R"({"ad_units":{"video":[{"assets":{"html":"x"}}]}})", "unknown member 'html' in ad_units.video[0].assets"},
           {R"({"ad_units":{"banner":)" + bigList + "}}", "more than 64"},
       }) {
    auto parsed = Lumo::ParseQueueResponse(c.body);
    EXPECT_FALSE(parsed.response) << c.body;
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
  }
  // A bare null gives neither a response nor an error, so callers cannot take an empty error as
  // proof that there is a response.
  EXPECT_FALSE(Lumo::ParseQueueResponse("null").response);
  EXPECT_TRUE(Lumo::ParseQueueResponse("null").error.empty());
  // A null list for one ad unit is accepted and does not spoil the rest of the answer.
  EXPECT_TRUE(Lumo::ParseQueueResponse(R"({"app":"a","ad_units":{"rewarded":null}})").response);
}

TEST_F(LumoSourceTest, AdsWithAddressesThatAreNotWebAreDropped) {
  // A second server gives a handmade answer, while the media addresses in it point at the
  // fixture's server, which has real files to download.
  NubraTest::LocalServer custom;
  custom.server().Post("/api/queue", [&](const httplib::Request&, httplib::Response& res) {
    json good = {
        {"app_id", "com.good"},
        {"assets",
         {{"html", server->BaseUrl() + "media/fullscreen.html"}, {"video", server->BaseUrl() + "media/skyhop.mp4"}}}};
    json bad = {{"app_id", "com.bad"},
                {"click_url", "javascript:alert(1)"},
                {"assets", {{"html", "file:///etc/passwd"}, {"video", server->BaseUrl() + "media/skyhop.mp4"}}}};
    // The bad ad comes first, so the test also shows that dropping it does not stop the good one
    // after it from being read.
    res.set_content(json{{"app", "com.mireo.nubra"}, {"ad_units", {{"rewarded", {bad, good}}}}}.dump(),
                    "application/json");
  });
  Start(ConsentStatus::Denied, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo", {{"serviceUrl", custom.Url("/")}, {"queryForBanners", false}}}}));
  ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
  // The cast reaches the queue, which shows which ads were kept; availability alone would not tell
  // whether the bad one was among them.
  auto& rewarded = static_cast<AdUnitControllerBase&>(service()->GetAdUnitController(AdUnit::Rewarded));
  auto ads = rewarded.QueueOf("default")->Ads();
  // ASSERT, because the next line reads the first element.
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]->internalIdentifier, "com.good");
  EXPECT_TRUE(Logged("[lumo] Ad `com.bad` for Rewarded dropped"));
}

TEST_F(LumoSourceTest, PlainHttpIsRefusedForOtherHosts) {
  // The other tests use plain http on the loopback address and are accepted; a named host must use
  // https.
  Start(ConsentStatus::Denied, ConsentStatus::Granted,
        Config({{"CrossPromo.Lumo", {{"serviceUrl", "http://ads.vantor.example/"}}}}));
  Frames(60);
  EXPECT_TRUE(Logged("is not usable: it must be https"));
  EXPECT_EQ(QueueRequests(), 0);
}

TEST(LumoConfigTest, UpgradeReplacesOnlyThePlainHttpDefault) {
  Lumo::LumoConfigNode node;
  node.serviceUrl = Lumo::LumoEndpoints::PlainHttpServiceUrl();
  // The return value tells whether the node was changed. The plain default is replaced and gives
  // true; an address set by hand, even a plain http one, is kept and gives false.
  EXPECT_TRUE(node.UpgradeVersion());
  EXPECT_EQ(node.serviceUrl, Lumo::LumoEndpoints::DefaultServiceUrl());
  node.serviceUrl = "http://127.0.0.1:8080/";
  EXPECT_FALSE(node.UpgradeVersion());
  EXPECT_EQ(node.serviceUrl, "http://127.0.0.1:8080/");
}

}  // namespace
}  // namespace CrossPromoTests
