#include "tests/sdk/ads/AdsTestSupport.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "framework/assets/AssetsService.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "framework/core/Application.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/lumo/LumoConfigNode.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/http/HttpClient.h"
#include "platform/locale/DeviceLocale.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/UrlOpener.h"
#include "platform/runtime/Console.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "tests/support/Transfers.h"

namespace Mireo::VidavIzudid::Test {

using Platform::StandIns::MediationNetwork;
using Platform::StandIns::MediationSettings;
using namespace Vantor;

// Much of what is set here is global to the process, so it is reset first in case an earlier test
// left something behind.
AdsTest::AdsTest() {
  Platform::Paths::SetCachePath(dir / "cache");
  Runtime::Application::CacheRuntimeValues(true);
  Platform::Console::SetEchoToStderr(false);
  ThreadUtility::ClearAwaitingCallbacks();
  Platform::WebViewAds::Reset();
  Platform::WebViewAds::Install();
  Platform::PackageManager::Reset();
  Platform::UrlOpener::Reset();
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("tracking"));
  Platform::DeviceLocale::SetOverride("de_AT");
  Platform::DeviceLocale::SetPackageName("com.mireo.nubra");
  SystemLocaleProvider::Initialize();
  CrossPromo::Lumo::LumoEndpoints::SetServerOverride(std::nullopt);
  server = std::make_unique<AdServer::Server>(
      AdServer::Options{.dataDir = std::filesystem::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot be
  // used in a constructor.
  EXPECT_TRUE(server->Start());
  WriteConfiguration({{"AppLovin_id", "sdk-key"},
                      {"applovin_video_id", "video-unit"},
                      {"applovin_interstitial_id", "inter-unit"},
                      {"applovin_banner_id", "banner-unit"}});
  // Quick ads: on screen for 0.2 s.
  Network({{"showSeconds", 0.2}});
}

// The order matters. The listeners write into this object and go first; stalled replies are
// released and transfers ended while the server still runs; the SDK object is destroyed, with a
// frame to finish it, before the services under it are reset.
AdsTest::~AdsTest() {
  m_facade.clear();
  server->ReleaseStalls();
  Testing::EndTransfers();
  // The flag is checked first so that Instance is not asked for an SDK that has already been
  // destroyed.
  if (QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance()) Platform::Destroy(&sdk->sceneObject());
  Step();
  Core::Reset();
  Platform::WebViewAds::Reset();
  server->Stop();
  ThreadUtility::ClearAwaitingCallbacks();
  ThreadUtility::ResetMainThread();
  Platform::DeviceLocale::SetOverride(std::nullopt);
  Platform::Console::SetEchoToStderr(true);
}

// Changes the process-wide network, so a test can call it at any point to replace what the
// constructor or Reboot set.
void AdsTest::Network(const nlohmann::json& settings) {
  MediationNetwork::Configure(MediationSettings::Parse(settings, "test", MediationNetwork::settings()));
}

// Acts as a new start of the app on the same server and the same files. It needs a running SDK and
// does not start the next one: the test calls Boot for that. A showSeconds chosen earlier goes
// back to 0.2.
void AdsTest::Reboot() {
  Platform::Destroy(&QZSDK::Instance()->sceneObject());
  Step();
  Testing::SdkProcess::Reset();
  Platform::WebViewAds::Reset();
  Platform::WebViewAds::Install();
  Network({{"showSeconds", 0.2}});
}

// Failed ASSERTs return from this function only, so the calling test carries on unless it checks
// for a fatal failure.
void AdsTest::Boot(const std::map<std::string, std::string>& remote, bool withAdapter) {
  // A fresh SDK process has no subscribers on the facade's events.
  m_facade.clear();
  // Builds a callback that appends its label to the outcomes. Only the pointer is kept, which is
  // fine for the string literals passed below.
  auto record = [this](const char* what) { return [this, what] { outcomes.push_back(what); }; };
  m_facade.push_back(Platform::Listen(QZSDK::InterstitialDisplayEvent, record("interstitial display")));
  m_facade.push_back(Platform::Listen(QZSDK::InterstitialCloseEvent, record("interstitial close")));
  m_facade.push_back(Platform::Listen(QZSDK::InterstitialFailEvent, record("interstitial fail")));
  m_facade.push_back(Platform::Listen(QZSDK::VideoDisplayEvent, record("video display")));
  m_facade.push_back(Platform::Listen(QZSDK::VideoSuccessEvent, record("video success")));
  m_facade.push_back(Platform::Listen(QZSDK::VideoCancelEvent, record("video cancel")));
  m_facade.push_back(Platform::Listen(QZSDK::VideoFailEvent, record("video fail")));
  // Banners are counted apart, so the outcomes list holds interstitial and video events alone.
  m_facade.push_back(Platform::Listen(QZSDK::BannerDisplayEvent, [this] { ++bannerDisplays; }));
  Platform::RemoteConfigStandIn::Configure({Platform::RemoteConfigAnswer::Outcome::Success, 0, remote});
  consent = std::make_shared<Testing::TestConsentService>();
  consent->statuses = Testing::SdkProcess::AllGranted();
  // The factory captures its own shared pointer, so the service handed out is the very object in
  // the consent member, and a test can change its statuses later.
  auto c = consent;
  Core::RegisterService<Testing::TestConsentService, Privacy::IConsentService>("Testing.TestConsentService", {},
                                                                               [c] { return c; });
  CrossPromo::RegisterCrossPromoTypes();
  Core::RegisterService<Assets::AssetsService, Assets::IAssetsService>(Assets::AssetsService::FullName);
  Core::RegisterService<CrossPromo::CrossPromoService>(CrossPromo::CrossPromoService::TypeName);
  RegisterSdkParts();
  // Cleared before StartQZSDK so that the SDK comes up without an adapter; the last check of this
  // function confirms it.
  if (!withAdapter) QZSDK::mediationProvider = nullptr;
  Core::Config().Load(
      {{"CrossPromo",
        {{"waterfallsSource", "Vantor.CrossPromo.Lumo.LumoWaterfallSource"}, {"maximumConcurrentDownloads", 3}}},
       {"CrossPromo.Lumo",
        {{"serviceUrl", server->BaseUrl()}, {"bannerHtmlContainer", server->BaseUrl() + "banner.html"}}},
       {"CoreAssets", nlohmann::json::object()}},
      "test configuration");
  Core::Initialize();
  // Waiting here means the SDK starts with an ad ready in every cross-promotion unit, so tests do
  // not depend on download speed.
  ASSERT_TRUE(FramesUntil([this] { return CrossPromoReady(); })) << "the ad server's queues and media";
  QZSDK::StartQZSDK();
  Step(3);
  ASSERT_TRUE(QZSDK::initializationComplete);
  ASSERT_EQ(adapter() != nullptr, withAdapter);
}

// True once all three ad units have an ad and the downloads have settled. Only waiting or running
// requests hold it back; a request in another state, such as a failed one, does not.
bool AdsTest::CrossPromoReady() {
  auto s = crossPromo();
  if (!s) return false;
  for (auto unit : {CrossPromo::AdUnit::Banner, CrossPromo::AdUnit::Interstitial, CrossPromo::AdUnit::Rewarded})
    if (!s->GetAdUnitController(unit).IsAvailable()) return false;
  for (auto& r : s->assetsDownloadManager()->Requests())
    if (r.state == CrossPromo::AssetsDownloadManager::RequestState::Waiting ||
        r.state == CrossPromo::AssetsDownloadManager::RequestState::Downloading)
      return false;
  return Platform::HttpClient::Default().activeTransfers() == 0;
}

// The limit is in seconds of real time, not game time, since transfers take as long as they take.
// Each pass steps a frame before asking, so even a condition that already holds costs one frame,
// and a limit of zero returns false without stepping.
bool AdsTest::FramesUntil(const std::function<bool()>& done, double limit) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (std::chrono::steady_clock::now() < until) {
    Step();
    if (done()) return true;
    // Gives other threads time to run between frames instead of spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// This and the two accessors after it need a booted SDK whose mechanism has the named type.
InterstitialMechanism& AdsTest::interstitial() const {
  return *dynamic_cast<InterstitialMechanism*>(QZSDK::Instance()->interstitialMechanism);
}
RewardedMechanism& AdsTest::rewarded() const {
  return *dynamic_cast<RewardedMechanism*>(QZSDK::Instance()->rewardedMechanism);
}
BannerMechanism& AdsTest::banner() const { return *dynamic_cast<BannerMechanism*>(QZSDK::Instance()->bannerMechanism); }
// May be null while the service is not available, which CrossPromoReady checks for.
std::shared_ptr<CrossPromo::CrossPromoService> AdsTest::crossPromo() const {
  return Core::GetService<CrossPromo::CrossPromoService>();
}

// Returns an empty string when no ad of that kind is on screen.
std::string AdsTest::Displayed(Platform::WebViewAds::Kind kind) const {
  auto shown = Platform::WebViewAds::Displayed(kind);
  return shown ? shown->id : std::string();
}

// Sends the event to the last ad shown of that kind, which need not be the one Displayed reports.
// With none shown yet the test fails here.
void AdsTest::Native(Platform::WebViewAds::Kind kind, const std::string& event, const std::string& data) {
  std::string id = Platform::WebViewAds::LastShownId(kind);
  ASSERT_FALSE(id.empty()) << "no web-view ad of that kind was shown";
  Platform::WebViewAds::SendEvent(event, id, data);
}

// Reads the analytics log, one JSON object per line. Parsing runs with exceptions off, so a broken
// line is skipped, and a missing file gives an empty list.
std::vector<nlohmann::json> AdsTest::Collected(const std::string& name) {
  std::vector<nlohmann::json> out;
  std::ifstream in(dir / "save" / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded() && e.value("name", "") == name) out.push_back(e);
  }
  return out;
}

// Each entry is the source and the placement joined by a space, in the order Events returns them,
// so a test can compare the whole sequence at once.
std::vector<std::string> AdsTest::Served(const std::string& kind) {
  std::vector<std::string> out;
  for (auto& e : Events("ad_served"))
    if (e["kind"] == kind) out.push_back(e["source"].get<std::string>() + " " + e["placement"].get<std::string>());
  return out;
}

}  // namespace Mireo::VidavIzudid::Test
