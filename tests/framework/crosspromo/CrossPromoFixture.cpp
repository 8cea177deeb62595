/*
 * Runs the cross-promotion service against a real local ad server, with everything else of the
 * process reset around each test. SetUp prepares the folders, the world and the server; Start then
 * registers the services, loads a configuration that points at that server and initialises the
 * host. Nothing advances by itself after that: native messages and main-thread callbacks arrive
 * only while frames are stepped, so tests wait through FramesUntil or Settle. A test that replaces
 * the server must do so before Start, because the configuration takes its URL at that moment.
 */
#include "CrossPromoFixture.h"

#include <chrono>
#include <thread>

#include "framework/assets/AssetsService.h"
#include "framework/consent/ConsentModule.h"
#include "framework/consent/SystemLocaleProvider.h"
#include "framework/core/Application.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/lumo/LumoConfigNode.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/http/HttpClient.h"
#include "platform/io/Paths.h"
#include "platform/locale/DeviceLocale.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/UrlOpener.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Console.h"
#include "platform/webview/WebViewAds.h"
#include "tests/support/Transfers.h"

namespace CrossPromoTests {

std::filesystem::path DemoData() { return std::filesystem::path(NUBRA_SOURCE_DIR) / "data" / "adserver"; }

// A type no test has set reads as Unknown. The lookup is by exact value, so a mask of several
// types is not split here.
ConsentStatus ScriptedConsent::GetConsentStatus(ConsentType type) {
  auto it = statuses.find(type);
  return it == statuses.end() ? ConsentStatus::Unknown : it->second;
}
// Splits the mask into single types and stores each one, without raising the event; Change is the
// way to notify listeners.
void ScriptedConsent::SetConsentStatus(ConsentType mask, ConsentStatus status) {
  for (ConsentType t : Privacy::kSingleConsentTypes)
    if (Privacy::Contains(mask, t)) statuses[t] = status;
}
// The task is already complete when returned, so a caller awaiting it is not held up by a view
// that nobody answers.
Task<Privacy::ConsentViewResult> ScriptedConsent::AskForConsentAsync(ConsentType) {
  return Task<Privacy::ConsentViewResult>::FromResult(Privacy::ConsentViewResult(std::string("not asked in tests")));
}
Task<Privacy::ConsentViewResult> ScriptedConsent::OpenConsentManagementAsync() { return AskForConsentAsync({}); }
// Stores first and raises afterwards, so a handler that asks for the status again gets the new
// one.
void ScriptedConsent::Change(ConsentType type, ConsentStatus status) {
  statuses[type] = status;
  ConsentStatusChanged.Invoke(type, status);
}

void Fixture::SetUp() {
  static int counter = 0;
  dir = std::filesystem::temp_directory_path() /
        ("nubra_crosspromo_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "persistent");
  // The paths come before the reload, so that the preferences are read from the new empty folder
  // and not from the previous test's.
  Platform::Paths::SetPersistentDataPath(dir / "persistent");
  Platform::Paths::SetCachePath(dir / "cache");
  Platform::Preferences::Reload();
  Runtime::Application::CacheRuntimeValues(true);
  Platform::Console::SetEchoToStderr(false);
  Platform::Console::ClearHistory();
  ThreadUtility::ClearAwaitingCallbacks();

  world = std::make_unique<Platform::World>();
  world->MakeCurrent();
  // Messages go first, so that a main-thread callback queued while one is handled can still run in
  // the same frame.
  world->onAfterFrame.Subscribe([this] {
    Platform::JavaBridge::DeliverPending(*world);
    ThreadUtility::InvokeAwaitingCallbacks();
  });
  Platform::JavaBridge::Reset();
  Platform::WebViewAds::Reset();
  Platform::WebViewAds::Install();
  Platform::PackageManager::Reset();
  Platform::UrlOpener::Reset();
  Platform::AdvertisingId::Configure(Platform::AdvertisingIdSettings::Parse("tracking"));
  Platform::AdvertisingId::ResetCount();
  Platform::DeviceLocale::SetOverride("de_AT");
  Platform::DeviceLocale::SetPackageName("com.mireo.nubra");
  SystemLocaleProvider::Initialize();
  // The server override and the CA file are process-wide, so values left by another test are
  // cleared here.
  Lumo::LumoEndpoints::SetServerOverride(std::nullopt);
  Platform::HttpClient::SetCaFile({});
  Core::Reset();

  server = std::make_unique<AdServer::Server>(AdServer::Options{.dataDir = DemoData()});
  // A fatal failure here makes GoogleTest skip the test body but still call TearDown.
  ASSERT_TRUE(server->Start());
}

// The order matters: stalled replies are released and transfers ended while the server still runs,
// then the services go before the world they work in, and the server stops after both.
void Fixture::TearDown() {
  server->ReleaseStalls();
  Testing::EndTransfers();
  Core::Reset();
  Platform::JavaBridge::Reset();
  Platform::WebViewAds::Reset();
  world.reset();
  server->Stop();
  ThreadUtility::ClearAwaitingCallbacks();
  ThreadUtility::ResetMainThread();
  Platform::HttpClient::SetCaFile({});
  Platform::DeviceLocale::SetOverride(std::nullopt);
  Platform::Console::SetEchoToStderr(true);
  std::filesystem::remove_all(dir);
}

// Overrides replace single fields and keep their neighbours: {"CrossPromo":
// {"maximumConcurrentDownloads": 1}} leaves waterfallsSource as it is. A node not listed here is
// created.
json Fixture::Config(const json& overrides) const {
  json config = {
      {"CrossPromo",
       {{"waterfallsSource", "Vantor.CrossPromo.Lumo.LumoWaterfallSource"}, {"maximumConcurrentDownloads", 3}}},
      {"CrossPromo.Lumo",
       {{"serviceUrl", server->BaseUrl()}, {"bannerHtmlContainer", server->BaseUrl() + "banner.html"}}},
      {"CoreAssets", json::object()}};
  for (auto& [node, fields] : overrides.items())
    for (auto& [k, v] : fields.items()) config[node][k] = v;
  return config;
}

void Fixture::Start(ConsentStatus advertisingIdentifier, ConsentStatus analytics, const json& config) {
  RegisterCrossPromoTypes();
  // The statuses are captured by value, so the factory does not depend on when the host calls it.
  Core::RegisterService<ScriptedConsent, Privacy::IConsentService>("Tests.ScriptedConsent", {}, [=] {
    auto c = std::make_shared<ScriptedConsent>();
    c->statuses[ConsentType::AdvertisingIdentifier] = advertisingIdentifier;
    c->statuses[ConsentType::Analytics] = analytics;
    return c;
  });
  Core::RegisterService<Assets::AssetsService, Assets::IAssetsService>(Assets::AssetsService::FullName);
  // The cross-promotion service after the services it uses.
  Core::UnregisterService(CrossPromoService::TypeName);
  Core::RegisterService<CrossPromoService>(CrossPromoService::TypeName);
  // Only a null `config`, the default, selects Config(); an empty object is loaded as given.
  Core::Config().Load(config.is_null() ? Config() : config, "test configuration");
  Core::Initialize();
}

void Fixture::Frames(int n) {
  for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
}

// The limit is real time, while each frame adds 1/60 s of world time. With a pause of at least 1
// ms per frame, 20 s allow at most 20000 frames, about 333 s in the world. `done` is checked after
// a frame, so at least one is stepped unless the limit is zero or less.
bool Fixture::FramesUntil(const std::function<bool()>& done, double limit) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (std::chrono::steady_clock::now() < until) {
    Frames(1);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Failed downloads count as ended too, so true does not mean that the media arrived. Without a
// service there is nothing to wait for.
bool Fixture::Settle(double limit) {
  return FramesUntil(
      [this] {
        auto s = service();
        if (!s) return true;
        auto& m = *s->assetsDownloadManager();
        for (auto& r : m.Requests())
          if (r.state == AssetsDownloadManager::RequestState::Waiting ||
              r.state == AssetsDownloadManager::RequestState::Downloading)
            return false;
        // The queue request is not among the download manager's requests, so the client's own
        // transfer count has to be checked as well.
        return Platform::HttpClient::Default().activeTransfers() == 0;
      },
      limit);
}

// Counts log entries, not occurrences: an entry holding the fragment twice adds 1.
size_t Fixture::LogCount(std::string_view fragment) const {
  size_t n = 0;
  for (auto& l : Platform::Console::History()) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

bool Fixture::Logged(std::string_view fragment) const { return Platform::Console::Contains(fragment); }

}  // namespace CrossPromoTests
