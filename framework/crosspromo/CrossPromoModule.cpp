/*
 * Ties the cross-promotion service to the host program through command-line options, scenario
 * steps, event records and a snapshot. RegisterCrossPromoModule installs all of it; the steps then
 * act on the running service and write what happened with EventsFile::Write. Ads shown by a step
 * are kept by unit and placement, so that a later click step can find them. Subscriptions to the
 * service itself are made once Core reports a successful start, and shutdown drops both the ads
 * and these subscriptions.
 */
#include "framework/crosspromo/CrossPromoModule.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "framework/core/Core.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/lumo/LumoConfigNode.h"
#include "framework/crosspromo/lumo/LumoWaterfallSource.h"
#include "framework/crosspromo/presenters/AdControllers.h"
#include "framework/crosspromo/presenters/EmbeddedSquare.h"
#include "framework/crosspromo/presenters/WebViewPresenters.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/http/HttpClient.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/UrlOpener.h"
#include "platform/runtime/World.h"
#include "platform/video/VideoTexture.h"
#include "platform/webview/WebViewAds.h"
#include "platform/webview/WebViewOverlay.h"

namespace Vantor::CrossPromo {

using nlohmann::json;

namespace {

// What the scenario steps showed, by placement (the last one per unit and placement).
struct Shown {
  // Declared before the listeners, so when an entry is destroyed the subscriptions end first,
  // while the ad and its events still exist.
  std::shared_ptr<IAd> ad;
  std::vector<Platform::ScopedSubscription> listeners;
};
std::map<std::pair<AdUnit, std::string>, Shown>& ShownAds() {
  // Allocated once and not deleted, so no destructor runs during static destruction at process
  // exit. The shutdown handler empties the map instead. The other function-local statics here are
  // built the same way.
  static auto* shown = new std::map<std::pair<AdUnit, std::string>, Shown>;
  return *shown;
}
// The texture and host object embedded squares of the steps play into.
Platform::VideoTexture& SquareTexture() {
  static auto* texture = new Platform::VideoTexture;
  return *texture;
}
Platform::Ref<Platform::SceneObject>& SquareHost() {
  static auto* host = new Platform::Ref<Platform::SceneObject>;
  return *host;
}

Platform::ScopedSubscription& g_succeeded = *new Platform::ScopedSubscription;
std::vector<Platform::ScopedSubscription>& ServiceListeners() {
  static auto* listeners = new std::vector<Platform::ScopedSubscription>;
  return *listeners;
}
// The service listened to, kept until its listeners are gone: a process may drop the
// service (Core::Reset) without this module's shutdown.
std::shared_ptr<CrossPromoService>& ListenedService() {
  static auto* service = new std::shared_ptr<CrossPromoService>;
  return *service;
}
void StopListening() {
  // The listeners go first, because they hang on events of the service that the next line may
  // release.
  ServiceListeners().clear();
  ListenedService().reset();
}

std::shared_ptr<CrossPromoService> RequireService() {
  auto service = Core::GetService<CrossPromoService>();
  // Steps that show an ad cannot work without the service and fail here. Snapshot, Busy and
  // ListenToService take a missing service as a normal state.
  if (!service) throw std::invalid_argument("the cross-promotion service is not running");
  return service;
}

std::string RequireText(const json& step, const char* field) {
  // A missing field, a value of another type and an empty string all give the same error. The
  // contains test must come first, since reading an absent key of a const json with [] is
  // undefined.
  if (!step.contains(field) || !step[field].is_string() || step[field].get<std::string>().empty())
    throw std::invalid_argument(std::string("needs a non-empty string '") + field + "'");
  return step[field].get<std::string>();
}

json InfoJson(const DisplayedAdInfo& info) {
  return {{"placement", info.placementIdentifier},
          {"promotedAppId", info.promotedAppId},
          {"promotedAppName", info.promotedAppName},
          {"clickUrl", info.clickTrackingUrl},
          {"impressionUrl", info.impressionTrackingUrl}};
}

// An ad that is neither a Banner nor an Interstitial gives an empty id, which goes into the event
// as it is.
std::string IdOf(const std::shared_ptr<IAd>& ad) {
  if (auto b = std::dynamic_pointer_cast<Banner>(ad)) return b->identifier();
  if (auto i = std::dynamic_pointer_cast<Interstitial>(ad)) return i->identifier();
  return {};
}

// Writes an event for each thing that happens to a shown ad. The fields are gathered once and
// copied into the handlers, so later events describe the ad as it was at this moment, and the
// handlers hold no reference to the ad itself.
void Listen(Shown& shown, AdUnit unit) {
  auto& ad = *shown.ad;
  json base = InfoJson(ad.AdInfo());
  base["unit"] = ToString(unit);
  base["id"] = IdOf(shown.ad);
  auto write = [base](const char* what) {
    json fields = base;
    fields["event"] = what;
    Platform::EventsFile::Write("cp_ad_event", fields);
  };
  shown.listeners.push_back(Platform::Listen(ad.Shown, [write] { write("shown"); }));
  shown.listeners.push_back(Platform::Listen(ad.ShowFailed, [write] { write("show_failed"); }));
  shown.listeners.push_back(Platform::Listen(ad.Clicked, [write] { write("clicked"); }));
  shown.listeners.push_back(Platform::Listen(ad.Hidden, [write] { write("hidden"); }));
  // A rewarded ad gets this listener in addition to the four above, and its event also carries
  // whether the reward is granted.
  if (auto rewarded = std::dynamic_pointer_cast<Rewarded>(shown.ad))
    shown.listeners.push_back(Platform::Listen(rewarded->HiddenWithResult, [base](bool grant) {
      json fields = base;
      fields["event"] = "hidden_with_result";
      fields["grantReward"] = grant;
      Platform::EventsFile::Write("cp_ad_event", fields);
    }));
}

void ShowStep(const json& step) {
  auto service = RequireService();
  AdUnit unit = ParseAdUnit(RequireText(step, "unit"));
  // Without the field, the unit's configured default placement is used. A field that is present
  // but empty is an error, not a request for the default.
  std::string placement = step.contains("placement") ? RequireText(step, "placement")
                                                     : service->GetAdUnitConfiguration(unit).defaultPlacementIdentifier;
  std::shared_ptr<IAd> ad = service->GetAd(unit, placement);
  json fields{{"unit", ToString(unit)}, {"placement", placement}, {"filled", ad != nullptr}};
  // Having no ad to show is a valid outcome: the step records "filled" as false and ends without
  // an error.
  if (!ad) {
    Platform::EventsFile::Write("cp_show", fields);
    return;
  }
  fields["id"] = IdOf(ad);
  fields["promotedAppId"] = ad->AdInfo().promotedAppId;
  Platform::EventsFile::Write("cp_show", fields);
  Shown& shown = ShownAds()[{unit, placement}];
  shown = Shown{ad, {}};
  // The listeners must be in place before Show is called, or events raised inside that call would
  // be missed.
  Listen(shown, unit);
  if (auto square = std::dynamic_pointer_cast<EmbeddedSquare>(ad)) {
    Platform::World& world = Platform::World::Current();
    // The host object is created for the first square and kept across scenes, so later squares
    // play into the same object and texture.
    if (!SquareHost()) {
      Platform::SceneObject* host = world.CreateObject("CrossPromoEmbeddedSquare");
      world.KeepAcrossScenes(host);
      SquareHost() = host;
    }
    // An embedded square draws into a texture and object that the caller supplies, so it takes
    // this call and returns before the plain Show below.
    square->Show(&SquareTexture(), SquareHost().get(), [](EmbeddedSquare&) {});
    return;
  }
  // A successful show writes nothing here, as its events come through the listeners. For a faulted
  // task, Result is called just to obtain the exception whose text is recorded. cp_show has
  // already been written by then, so a cp_show_error comes after it.
  ad->Show().OnCompleted([fields](const Task<Unit>& t) {
    if (!t.IsFaulted()) return;
    json failed = fields;
    try {
      t.Result();
    } catch (const std::exception& e) {
      failed["error"] = e.what();
    }
    Platform::EventsFile::Write("cp_show_error", failed);
  });
}

void NativeStep(const json& step) {
  std::string event = RequireText(step, "event");
  // Without "id" the event goes to the web-view ad shown last; an empty id after that means there
  // is no target, and the step fails.
  std::string id = step.contains("id") ? RequireText(step, "id") : Platform::WebViewAds::LastShownId();
  if (id.empty()) throw std::invalid_argument("no web-view ad was shown, and no 'id' was given");
  std::string data = step.value("data", std::string());
  // An event that could not be sent does not fail the step; the record carries the result in
  // "sent".
  bool sent = Platform::WebViewAds::SendEvent(event, id, data);
  Platform::EventsFile::Write("cp_native", {{"event", event}, {"id", id}, {"data", data}, {"sent", sent}});
}

void ClickStep(const json& step) {
  // The fallback is the literal name "default"; the configured default of a unit is not looked up
  // here.
  std::string placement = step.contains("placement") ? RequireText(step, "placement") : std::string("default");
  std::optional<AdUnit> unit;
  if (step.contains("unit")) unit = ParseAdUnit(RequireText(step, "unit"));
  // The map is ordered by unit, then placement. Without "unit", the first unit in enum order that
  // has an ad for this placement is clicked, and the return ends the search after that one click.
  for (auto& [key, shown] : ShownAds()) {
    if (key.second != placement || (unit && key.first != *unit) || !shown.ad) continue;
    shown.ad->Click();
    Platform::EventsFile::Write("cp_click", {{"unit", ToString(key.first)}, {"placement", placement}});
    return;
  }
  throw std::invalid_argument("no ad shown for placement '" + placement + "'");
}

// Each getter locks the queue separately and returns a copy, so the three values can come from
// different moments if the queue changes in between.
json QueueJson(const AdQueue& queue) {
  json ads = json::array();
  for (auto& ad : queue.Ads())
    ads.push_back({{"app", ad->internalIdentifier},
                   {"hostReady", ad->HostAssetReady()},
                   {"contentReady", ad->ContentAssetReady()}});
  return {{"ads", ads}, {"currentAdIndex", queue.currentAdIndex()}, {"notReady", queue.notReadyElements()}};
}

json Snapshot() {
  auto service = Core::GetService<CrossPromoService>();
  if (!service) return {{"running", false}};
  json units = json::object();
  for (AdUnit unit : kAdUnits) {
    // The cast is unchecked, so each controller the service returns must derive from
    // AdUnitControllerBase; the interface has no access to the queues.
    auto& controller = static_cast<AdUnitControllerBase&>(service->GetAdUnitController(unit));
    json placements = json::object();
    for (auto& [placement, queue] : controller.placementQueues()) placements[placement] = QueueJson(*queue);
    units[ToString(unit)] = {{"available", controller.IsAvailable()},
                             {"adAvailable", service->IsAdAvailable(unit)},
                             {"placements", placements}};
  }
  auto& downloads = *service->assetsDownloadManager();
  json ready = json::array(), downloading = json::array(), failed = json::array(), waiting = json::array();
  // Requests returns copies, so the loop runs without the manager's lock. Each URL lands in
  // exactly one list, and "waiting" takes whatever is not done, running or failed.
  for (auto& r : downloads.Requests()) {
    using S = AssetsDownloadManager::RequestState;
    (r.state == S::Done          ? ready
     : r.state == S::Downloading ? downloading
     : r.state == S::Failed      ? failed
                                 : waiting)
        .push_back(r.remoteUrl);
  }
  json active = json::object();
  json banners = json::array(), interstitials = json::array(), rewarded = json::array();
  for (auto& [id, ad] : service->bannerController().banners()) banners.push_back(id);
  for (auto& [id, ad] : service->interstitialController().activeAds()) interstitials.push_back(id);
  for (auto& [id, ad] : service->rewardedController().activeAds()) rewarded.push_back(id);
  // Stays null when the waterfall source is of another type than the Lumo one, whose counters are
  // read here.
  json source = nullptr;
  if (auto lumo = std::dynamic_pointer_cast<Lumo::LumoWaterfallSource>(service->WaterfallsSource()))
    source = {{"queried", lumo->queried()}, {"attempts", lumo->attempts()}};
  return {{"running", true},
          {"units", units},
          {"media",
           {{"ready", ready},
            {"downloading", downloading},
            {"waiting", waiting},
            {"failed", failed},
            {"started", downloads.startedDownloads()},
            {"peakActive", downloads.peakActiveDownloads()}}},
          {"activeAds", {{"banner", banners}, {"interstitial", interstitials}, {"rewarded", rewarded}}},
          {"impressionsSent", service->impressionsExecuted()},
          {"clicks", service->clicksExecuted()},
          {"source", source}};
}

void ListenToService() {
  // Dropping the old listeners first keeps a second successful start from writing each event
  // twice. It also means that nothing is listened to when no service is found.
  StopListening();
  auto service = Core::GetService<CrossPromoService>();
  if (!service) return;
  ListenedService() = service;
  auto& downloads = *service->assetsDownloadManager();
  ServiceListeners().push_back(Platform::Listen(downloads.onDownloadStarted, [](const std::string& url) {
    Platform::EventsFile::Write("cp_media_download", {{"url", url}});
  }));
  ServiceListeners().push_back(Platform::Listen(
      downloads.onDownloadFinished, [](const std::string& url, bool ok, const std::string& pathOrError) {
        // The last argument is a path or an error text depending on the outcome, so the field name
        // is chosen to match.
        Platform::EventsFile::Write("cp_media_result",
                                    {{"url", url}, {"success", ok}, {ok ? "path" : "error", pathOrError}});
      }));
  ServiceListeners().push_back(Platform::Listen(
      service->onImpressionDone, [](AdUnit unit, const DisplayedAdInfo& info, const std::string& target) {
        json fields = InfoJson(info);
        fields["unit"] = ToString(unit);
        fields["target"] = target;
        Platform::EventsFile::Write("cp_impression", fields);
      }));
  ServiceListeners().push_back(
      Platform::Listen(service->onClickDone, [](AdUnit unit, const DisplayedAdInfo& info, const std::string& target) {
        json fields = InfoJson(info);
        fields["unit"] = ToString(unit);
        fields["target"] = target;
        Platform::EventsFile::Write("cp_click_result", fields);
      }));
}

// Work is pending while a download runs, a request waits for a slot or the default HTTP client has
// a transfer. Failed requests do not count, so a file that could not be fetched does not hold up
// the wait. The transfer count covers the whole client, so transfers for other purposes hold it up
// as well.
bool Busy() {
  auto service = Core::GetService<CrossPromoService>();
  if (!service) return false;
  if (service->assetsDownloadManager()->activeDownloads() > 0) return true;
  for (auto& r : service->assetsDownloadManager()->Requests())
    if (r.state == AssetsDownloadManager::RequestState::Waiting) return true;
  return Platform::HttpClient::Default().activeTransfers() > 0;
}

}  // namespace

// Returns true once nothing is pending and false when the time runs out first. Queued callbacks
// run on the calling thread, so it must be called from the thread that normally dispatches them.
// The limit is tested after the first pass, so even 0 seconds gives one dispatch.
bool WaitForCrossPromo(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    ThreadUtility::InvokeAwaitingCallbacks();
    // A transfer hands its result over before it stops counting: once none counts, one more
    // dispatch delivers every result, which may start further work.
    if (!Busy()) {
      ThreadUtility::InvokeAwaitingCallbacks();
      // The second test is needed because the dispatch may start new work: a result can free a
      // slot and ProcessQueue then starts the next file. In that case the loop goes on.
      if (!Busy()) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    // The pause keeps the loop from spinning while transfers run on other threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RegisterCrossPromoModule(Platform::Host& host) {
  RegisterCrossPromoTypes();
  // Registration starts without an override, so one set earlier in the same process does not carry
  // over. The option below can set one afterwards.
  Lumo::LumoEndpoints::SetServerOverride(std::nullopt);

  auto& o = host.options();
  o.Add("--ad-server", "URL", "cross-promotion ad server base URL (https, or http on a loopback address)",
        [](const std::string& v) {
          if (v.empty()) throw std::invalid_argument("needs a URL");
          // The endpoint is built just to test the base URL, and its result is thrown away. The
          // override keeps the text as given.
          if (!Lumo::ServiceEndpoint(v, "api/queue"))
            throw std::invalid_argument("'" + v + "' must be https, or http on a loopback address");
          Lumo::LumoEndpoints::SetServerOverride(v);
        });
  o.Add("--installed-packages", "LIST", "packages the device has installed, comma-separated",
        [](const std::string& v) { Platform::PackageManager::SetInstalledFromList(v); });
  o.Add("--web-view", "MODE", "how the native web-view ads answer: manual, or auto[:HIDDEN_FRAMES]",
        [](const std::string& v) { Platform::WebViewAds::Configure(Platform::WebViewAdSettings::Parse(v)); });
  o.Add("--http-ca-file", "FILE", "certificate authorities trusted besides the system's (local TLS servers)",
        [](const std::string& v) {
          if (v.empty()) throw std::invalid_argument("needs a file name");
          Platform::HttpClient::SetCaFile(v);
        });

  auto& s = host.scenario();
  s.Register("cp_show", "show a cross-promotion ad {\"unit\", \"placement\"=default}", ShowStep);
  s.Register("cp_native", "a native web-view event {\"event\", \"id\"=last shown, \"data\"}", NativeStep);
  s.Register("cp_click", "click the ad shown for {\"placement\"=default, \"unit\"}", ClickStep);
  s.Register("cp_wait", "let the queue request and prewarm finish (up to {\"seconds\"}=10 of real time)",
             [](const json& step) {
               // The default must be written as 10.0: value() returns the type of its default, so
               // with an integer 10 a setting of 0.5 would become 0. A timeout does not fail the
               // step and is recorded as "done" false.
               bool done = WaitForCrossPromo(step.value("seconds", 10.0));
               Platform::EventsFile::Write("cp_wait", {{"done", done}});
             });

  host.onBoot.Subscribe([] {
    Platform::WebViewAds::Install();
    Platform::WebViewOverlay::Install();
  });
  // Listening waits for Core's success event, because ListenToService looks the service up and
  // does nothing when it is missing.
  g_succeeded = Platform::Listen(Core::InitializationSucceeded, [] { ListenToService(); });
  Platform::UrlOpener::SetListener([](const std::string& url) {
    Platform::EventsFile::Write("url_opened", {{"url", url}});
  });
  host.AddSnapshot("crosspromo", Snapshot);
  host.onShutdown.Subscribe([] {
    // The ads are released first, while ListenedService still keeps the service alive.
    ShownAds().clear();
    StopListening();
  });
}

}  // namespace Vantor::CrossPromo
