// The presenters over the web-view stand-in, and the embedded square playing real clips.
#include <gtest/gtest.h>

#include "CrossPromoFixture.h"
#include "framework/crosspromo/presenters/AdControllers.h"
#include "framework/crosspromo/presenters/EmbeddedSquare.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/packages/PackageManager.h"
#include "platform/render/DrawList2D.h"
#include "platform/runtime/SceneObject.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "platform/webview/WebViewAds.h"
#include "platform/webview/WebViewOverlay.h"

namespace CrossPromoTests {
namespace {

using Platform::WebViewAds;

// Fixture for tests that play the native side of the web view. Events are written as strings into
// a log owned by the test body, so one comparison checks both which events fired and in what
// order.
class PresentersTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    Start();
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can take
    // an available rewarded unit and finished downloads for granted.
    ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::Rewarded).IsAvailable(); }));
    ASSERT_TRUE(Settle());
  }
  // Subscribes through IAd, so the same four events are recorded for every kind of ad. The
  // handlers hold the log by reference and stay subscribed until the fixture is destroyed. The log
  // must therefore still be in scope whenever a watched ad raises an event.
  void Watch(const std::shared_ptr<IAd>& watched, std::vector<std::string>& log) {
    IAd& ad = *watched;
    alive.push_back(watched);
    subs.push_back(Platform::Listen(ad.Shown, [&log] { log.push_back("Shown"); }));
    subs.push_back(Platform::Listen(ad.ShowFailed, [&log] { log.push_back("ShowFailed"); }));
    subs.push_back(Platform::Listen(ad.Hidden, [&log] { log.push_back("Hidden"); }));
    subs.push_back(Platform::Listen(ad.Clicked, [&log] { log.push_back("Clicked"); }));
  }
  // Sends one event the way the native side would and runs a single frame before the test looks at
  // the result. The ASSERT returns from this helper alone, so after a failed send the calling test
  // carries on with its next line.
  void Native(const std::string& event, const std::string& id, const std::string& data = "") {
    ASSERT_TRUE(WebViewAds::SendEvent(event, id, data));
    Frames(1);
  }
  size_t Calls(const char* cls, const char* method) { return Platform::JavaBridge::CallsTo(cls, method).size(); }
  // The presenters outlive the subscriptions to their events.
  std::vector<std::shared_ptr<IAd>> alive;
  // Members are destroyed in reverse order of declaration, so this list has to stay below the one
  // that owns the ads.
  std::vector<Platform::ScopedSubscription> subs;
};

// Two shows reach Java, but the second is the same ad returning after a hide, so the impression
// count stays at 1. The data is "True" the first time and "true" the second, and both are
// accepted.
TEST_F(PresentersTest, ABannerShownHiddenAndShownAgainCountsOneImpression) {
  auto banner = service()->GetAd<Banner>();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->identifier().size(), 36u);
  std::vector<std::string> log;
  Watch(banner, log);
  banner->Show();
  Native("shown", banner->identifier(), "True");
  // No native "hidden" event is sent in this test. The "Hidden" entry in the log comes from this
  // call itself.
  banner->Hide();
  banner->Show();
  Native("shown", banner->identifier(), "true");
  // Argument 0 and the asset path in the JSON of argument 2 must match between the two calls:
  // showing again reuses the same ad and file instead of taking a new one from the queue.
  auto shows = Platform::JavaBridge::CallsTo(WebViewAds::BannerClass, "ShowBanner");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].Text(0), shows[1].Text(0));
  EXPECT_EQ(json::parse(shows[0].Text(2))["$asset_path_0$"], json::parse(shows[1].Text(2))["$asset_path_0$"]);
  EXPECT_EQ(Calls(WebViewAds::BannerClass, "HideBanner"), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"Shown", "Hidden", "Shown"}));
  EXPECT_EQ(service()->impressionsExecuted(), 1);
}

// The data of a "shown" event is compared without regard to case or surrounding blanks, so " TRUE
// " succeeds. "1", an empty text and any other word end in ShowFailed. Of the four ads shown here
// one succeeds, which gives the single impression checked after the loop.
TEST_F(PresentersTest, ShownWithDataThatIsNotTrueIsAFailure) {
  for (const char* data : {" TRUE ", "garbage", "", "1"}) {
    SCOPED_TRACE(data);
    auto ad = service()->GetAd<Interstitial>();
    ASSERT_TRUE(ad);
    std::vector<std::string> log;
    Watch(ad, log);
    ad->Show();
    Native("shown", ad->identifier(), data);
    EXPECT_EQ(log, std::vector<std::string>{std::string(data) == " TRUE " ? "Shown" : "ShowFailed"});
    // Destroyed inside the loop body, while the log its handlers write to still exists.
    ad->Destroy();
    EXPECT_FALSE(service()->interstitialController().activeAds().contains(ad->identifier()))
        << "a destroyed presenter leaves no entry behind";
  }
  EXPECT_EQ(service()->impressionsExecuted(), 1) << "a failed show counts no impression";
}

// The data of the "hidden" event carries the reward. HiddenWithResult comes before the plain
// Hidden, so a listener that cleans up on Hidden already knows whether the reward was granted.
TEST_F(PresentersTest, ARewardedAdHiddenWithARewardEndsInOrder) {
  auto ad = service()->GetAd<Rewarded>();
  ASSERT_TRUE(ad);
  std::vector<std::string> log;
  Watch(ad, log);
  // Watch does not cover this event. It writes to the same log so that its place relative to
  // Hidden can be checked.
  subs.push_back(Platform::Listen(ad->HiddenWithResult, [&](bool grant) {
    log.push_back(std::string("HiddenWithResult(") + (grant ? "true" : "false") + ")");
  }));
  ad->Show();
  auto shows = Platform::JavaBridge::CallsTo(WebViewAds::RewardedClass, "ShowRewarded");
  ASSERT_EQ(shows.size(), 1u);
  ASSERT_EQ(shows[0].args.size(), 4u) << "the listener goes with the call";
  Native("shown", ad->identifier(), "true");
  Native("click", ad->identifier());
  // Waits until Clicked has been recorded as the second entry, so that the "hidden" event below is
  // sent after it and the expected order is well defined.
  ASSERT_TRUE(FramesUntil([&] { return log.size() == 2; }, 5)) << ::testing::PrintToString(log);
  Native("hidden", ad->identifier(), "true");
  EXPECT_EQ(log, (std::vector<std::string>{"Shown", "Clicked", "HiddenWithResult(true)", "Hidden"}));
  EXPECT_TRUE(ad->GrantReward());
  EXPECT_FALSE(service()->rewardedController().activeAds().contains(ad->identifier()));
  // The first "hidden" event already took the ad out of the active list, so the repeat finds no
  // presenter and ends in a log line.
  Native("hidden", ad->identifier(), "true");
  EXPECT_TRUE(Logged("Received a 'hidden' event for rewarded which is no longer available."));
  EXPECT_TRUE(Logged("ENTER callback OnAndroidAdEventReceived: " + ad->identifier() + " hidden true"));
  // A destroyed rewarded ad refuses to be shown, through its task.
  auto again = ad->Show();
  // The refusal arrives as a faulted task and not as an exception at the call. The call count of 1
  // shows that Java was not asked a second time.
  EXPECT_TRUE(again.IsFaulted());
  EXPECT_EQ(Calls(WebViewAds::RewardedClass, "ShowRewarded"), 1u);
}

// Disposal and removal are two separate steps. "override" makes the presenter unusable, but the
// controller keeps its entry so that the later "unloaded" event still finds it, and that event
// removes it.
TEST_F(PresentersTest, AnOverriddenBannerIsDisposedButStaysUntilUnloaded) {
  auto banner = service()->GetAd<Banner>();
  ASSERT_TRUE(banner);
  banner->Show();
  Native("override", banner->identifier());
  EXPECT_TRUE(Logged("[CP] You've shown another banner w/o properly destroying previous banner."));
  // Unlike the rewarded ad, which reports the refusal through its task, a disposed banner throws
  // directly from Show.
  EXPECT_THROW(banner->Show(), AdDisposedError);
  EXPECT_TRUE(service()->bannerController().banners().contains(banner->identifier()));
  Native("unloaded", banner->identifier());
  EXPECT_FALSE(service()->bannerController().banners().contains(banner->identifier()));
}

// Native news can arrive by two routes: a message to a named receiver object and method, or an
// event sent with a name, an identifier and data. Both end in the same ad events. An unknown event
// name is logged and adds nothing to the ad's own log.
TEST_F(PresentersTest, ReceiverMessagesAndUnknownEvents) {
  auto ad = service()->GetAd<Interstitial>();
  ASSERT_TRUE(ad);
  std::vector<std::string> log;
  Watch(ad, log);
  ad->Show();
  // The receiver method takes just the identifier. No data says "true" here, and the ad still
  // counts as shown.
  Platform::JavaBridge::SendMessage("core_CrossPromo_Interstitials", "OnAdShown", ad->identifier());
  Frames(1);
  EXPECT_TRUE(Logged("[CP] Managed - OnAdShown `" + ad->identifier() + "`"));
  Native("wobble", ad->identifier(), "x");
  EXPECT_TRUE(
      Logged("[CP] Unrecognized ad event wobble for interstitial with id " + ad->identifier() + " and data: x"));
  // Being hidden through the receiver also destroys the interstitial, as the check on IsDestroyed
  // confirms.
  Platform::JavaBridge::SendMessage("core_CrossPromo_Interstitials", "OnAdHidden", ad->identifier());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Shown", "Hidden"}));
  EXPECT_TRUE(ad->IsDestroyed());
  // With the service stopped, events have nowhere to go.
  Core::Reset();
  // The handler is static and may be called at a time when no controller exists. It then logs the
  // event and drops it.
  RewardedController::HandleAdEvent("x", "shown", "true");
  EXPECT_TRUE(Logged("[CP] Rewarded event received, but the controller is not set!"));
}

TEST_F(PresentersTest, TheWebViewShowsTheBannerAndAFullScreenAdUntilTheyAreClosed) {
  using Platform::WebViewOverlay;
  // Returns the picture files the overlay draws, in drawing order. Commands without a texture and
  // those whose texture name starts with "font:" are left out, so text and plain shapes do not
  // disturb the comparison.
  auto textures = [] {
    Platform::DrawList2D list;
    WebViewOverlay::Draw(list);
    std::vector<std::string> out;
    // rfind with position 0 can match at the very start, so it works as a prefix test.
    for (auto& c : list.commands())
      if (!c.texture.empty() && c.texture.rfind("font:", 0) != 0) out.push_back(c.texture);
    return out;
  };
  auto banner = service()->GetAd<Banner>();
  ASSERT_TRUE(banner);
  banner->Show();
  // Neither a frame nor a native event is needed first: the overlay has the banner's picture as
  // soon as Show returns.
  auto image = WebViewOverlay::BannerImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->substr(image->size() - 4), ".png");
  EXPECT_EQ(textures(), std::vector<std::string>{*image});

  auto ad = service()->GetAd<Interstitial>();
  ASSERT_TRUE(ad);
  ad->Show();
  auto poster = WebViewOverlay::FullScreenPicture();
  ASSERT_TRUE(poster) << "the clip's first frame";
  EXPECT_TRUE(std::filesystem::exists(*poster));
  EXPECT_EQ(textures(), std::vector<std::string>{*poster}) << "a full-screen ad covers the banner";
  // Closing the full-screen ad uncovers the banner, which stayed loaded underneath and is drawn
  // again without another Show.
  Native("hidden", ad->identifier());
  EXPECT_EQ(textures(), std::vector<std::string>{*image});
  banner->Destroy();
  EXPECT_FALSE(WebViewOverlay::BannerImage());
}

// Pins down the properties of the clip that other tests count on: 30 frames at 15 per second make
// 2 seconds of play.
TEST(VideoDecoderTest, DemoClipsDecodeFrameByFrame) {
  Platform::VideoDecoder decoder;
  ASSERT_TRUE(decoder.Open((DemoData() / "media" / "skyhop.mp4").string())) << decoder.error();
  EXPECT_EQ(decoder.width(), 160);
  EXPECT_EQ(decoder.height(), 160);
  EXPECT_DOUBLE_EQ(decoder.frameRate(), 15.0);
  Platform::VideoTexture texture;
  // NextFrame returns false at the end of the clip, which ends the loop. That last call leaves the
  // texture as it was: its version is 30, one step per decoded frame, and it still holds 160 * 160
  // pixels of 4 bytes each.
  int frames = 0;
  while (decoder.NextFrame(texture)) ++frames;
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(texture.pixels.size(), 160u * 160u * 4u);
  EXPECT_EQ(texture.version, 30u);
  // A decoder that has reached the end can be played again after Rewind, without another Open.
  ASSERT_TRUE(decoder.Rewind());
  EXPECT_TRUE(decoder.NextFrame(texture));
  // Opening a file that is not a clip fails with a message, even on a decoder that has already
  // played one.
  EXPECT_FALSE(decoder.Open((DemoData() / "ads.json").string()));
  EXPECT_FALSE(decoder.error().empty());
}

// Fixture for the square that plays clips into a texture. Show needs a texture to draw into, a
// scene object as host and a callback for when the square hides itself. The first two are kept
// here for the tests.
class EmbeddedSquareTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Only squares, all prewarmed.
    Start(ConsentStatus::Granted, ConsentStatus::Granted,
          Config({{"CrossPromo.Lumo",
                   {{"queryForBanners", false}, {"queryForInterstitials", false}, {"queryForRewarded", false}}},
                  {"CrossPromo", {{"embeddedSquareConfiguration", {{"adsDownloadedInAdvance", 5}}}}}}));
    // Asking whether an ad is available already moves the rotation past ads not ready yet:
    // wait for every clip first, so the order below is the queue's.
    ASSERT_TRUE(FramesUntil([&] { return service()->GetAdUnitController(AdUnit::EmbeddedSquare).IsAvailable(); }));
    ASSERT_TRUE(Settle());
    // Only a raw pointer is kept, and nothing in this fixture deletes the object.
    host = world->CreateObject("SquareHost");
  }
  Platform::SceneObject* host = nullptr;
  Platform::VideoTexture texture;
};

// One square shows several ads in turn. When a clip ends, the same presenter takes the next ready
// ad, its AdInfo changes and another impression is counted, while the hide callback stays silent.
TEST_F(EmbeddedSquareTest, AFinishedClipMovesToTheNextReadyVideo) {
  auto square = service()->GetAd<EmbeddedSquare>();
  ASSERT_TRUE(square);
  // Show without arguments is a logic error, and leaving out any one of the three arguments is an
  // invalid argument. The rejected calls leave the square usable, since the valid Show below still
  // works.
  EXPECT_THROW(square->Show(), std::logic_error);
  EXPECT_THROW(square->Show(&texture, host, nullptr), std::invalid_argument);
  EXPECT_THROW(square->Show(&texture, nullptr, [](EmbeddedSquare&) {}), std::invalid_argument);
  EXPECT_THROW(square->Show(nullptr, host, [](EmbeddedSquare&) {}), std::invalid_argument);
  int hidden = 0;
  square->Show(&texture, host, [&](EmbeddedSquare&) { ++hidden; });
  // Showing runs on the main thread, which the framework reaches at the frame boundary.
  Frames(1);
  EXPECT_EQ(square->AdInfo().promotedAppId, "com.mireo.skyhop");
  ASSERT_NE(square->videoPlayer(), nullptr);
  EXPECT_EQ(texture.width, 160);
  // 125 frames last about 2.08 s, long enough to pass the end of the first clip and too short to
  // finish a second one of the same length.
  Frames(125);  // a 2 s clip at 60 frames per second
  EXPECT_EQ(square->AdInfo().promotedAppId, "com.mireo.pixelharbor");
  EXPECT_EQ(service()->impressionsExecuted(), 2) << "every creation shown counts";
  EXPECT_EQ(hidden, 0);
  // The first clip has 30 frames, so a higher version means that the second clip is drawn into the
  // same texture and goes on counting.
  EXPECT_GT(texture.version, 30u);
}

// When no further ad may be shown, the end of the clip closes the square: the callback and the
// Hidden event each fire once, the presenter is destroyed and its player is gone.
TEST_F(EmbeddedSquareTest, WithNothingReadyTheSquareHidesItself) {
  auto square = service()->GetAd<EmbeddedSquare>();
  ASSERT_TRUE(square);
  int hidden = 0, hiddenEvents = 0;
  auto sub = Platform::Listen(square->Hidden, [&] { ++hiddenEvents; });
  square->Show(&texture, host, [&](EmbeddedSquare&) { ++hidden; });
  // The other games are installed meanwhile: nothing else may be shown.
  Platform::PackageManager::SetInstalled({"com.mireo.pixelharbor", "com.mireo.turbotacos", "com.mireo.moonminer",
                                          "com.mireo.rallycats", "com.mireo.skyhop"});
  Frames(125);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(hiddenEvents, 1);
  EXPECT_TRUE(square->IsDestroyed());
  EXPECT_EQ(square->videoPlayer(), nullptr);
  // A click on a destroyed square does not throw at the caller. The disposed error is caught and
  // written to the log.
  square->Click();
  EXPECT_TRUE(Logged("[CP] Exception during click.\n" + std::string(kDisposedMessage)));
}

// Click returns while its work is still running, and clickInProgress blocks further clicks until
// that is done. The blocked click raises no event and does not move the square on. Once the first
// has finished, the next one counts again.
TEST_F(EmbeddedSquareTest, ASecondClickWhileTheFirstRunsDoesNothing) {
  auto square = service()->GetAd<EmbeddedSquare>();
  ASSERT_TRUE(square);
  square->Show(&texture, host, [](EmbeddedSquare&) {});
  Frames(1);
  int clicked = 0;
  auto sub = Platform::Listen(square->Clicked, [&] { ++clicked; });
  square->Click();
  EXPECT_TRUE(square->clickInProgress());
  // The square has already moved on when Click returns, so the ad now on display is not the one
  // that was clicked.
  std::string afterFirst = square->AdInfo().promotedAppId;
  EXPECT_NE(afterFirst, "com.mireo.skyhop") << "ShowNextVideo: the click moves on";
  square->Click();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(square->AdInfo().promotedAppId, afterFirst);
  ASSERT_TRUE(FramesUntil([&] { return !square->clickInProgress(); }));
  // The click is credited to the ad that was showing when it was made, although the square
  // displayed another one while the request was running.
  EXPECT_EQ(stats().clicks["com.mireo.skyhop"], 1);
  square->Click();
  EXPECT_EQ(clicked, 2);
}

}  // namespace
}  // namespace CrossPromoTests
