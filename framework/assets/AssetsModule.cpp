/*
 * Connects the asset service to the host and offers scenario steps that start downloads and
 * texture loads and write their outcome to the events file. Results arrive through callbacks, at
 * once for a cached file and otherwise later. Two global lists own what the steps started;
 * RunningDownloads prunes them and counts what is left together with the service's transfers, and
 * WaitForDownloads runs main-thread hand-offs until that count is zero or time is up. Bad step
 * arguments end in std::invalid_argument.
 */
#include "framework/assets/AssetsModule.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/assets/AssetsService.h"
#include "framework/assets/FileDownloadRequest.h"
#include "framework/core/Core.h"
#include "framework/core/ThreadUtility.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/http/HttpClient.h"

namespace Vantor::Assets {

using nlohmann::json;

namespace {
// Direct downloads started by the "download" step, kept until they end.
std::vector<std::unique_ptr<Web::FileDownloadRequest>> g_downloads;
// Texture loads started by the "asset_texture" step.
std::vector<std::shared_ptr<TextureRequest>> g_textures;

// Missing, non-string and empty values give the same error. The contains test comes first because
// operator[] on const JSON requires the key to exist.
std::string RequireString(const json& step, const char* field) {
  if (!step.contains(field) || !step[field].is_string() || step[field].get<std::string>().empty())
    throw std::invalid_argument(std::string("needs a non-empty string '") + field + "'");
  return step[field].get<std::string>();
}

uint32_t VersionOf(const json& step) {
  if (!step.contains("version")) return 1;
  if (!step["version"].is_number_unsigned()) throw std::invalid_argument("'version' must be a positive integer");
  return step["version"].get<uint32_t>();
}

// Throws rather than returning null, so the steps can use the result directly.
std::shared_ptr<IAssetsService> Service() {
  auto service = Core::GetService<IAssetsService>();
  if (!service) throw std::invalid_argument("the asset service is not running (framework not initialised)");
  return service;
}

// The request can be null, as when the service refuses an empty URL; the outcome then holds just
// the url.
json FileRequestFields(const std::string& url, const std::shared_ptr<IAssetFileDownloadRequest>& f) {
  json j{{"url", url}};
  if (!f) return j;
  j["success"] = f->IsSuccessful();
  j["status"] = f->StatusCode();
  j["path"] = f->DestinationPath();
  if (!f->IsSuccessful()) j["error"] = f->Error();
  return j;
}

size_t RunningDownloads() {
  // Ended requests are dropped here; apart from shutdown, nothing else shrinks the two lists.
  std::erase_if(g_downloads, [](const auto& d) { return d->Completed(); });
  std::erase_if(g_textures, [](const auto& t) { return t->IsDone(); });
  size_t n = g_downloads.size() + g_textures.size();
  // activeDownloads is reached through the concrete class, hence the cast; with no service
  // running, the lists alone are counted.
  if (auto service = std::dynamic_pointer_cast<AssetsService>(Core::GetService<IAssetsService>()))
    n += service->activeDownloads();
  return n;
}
}  // namespace

bool WaitForDownloads(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Hand-offs run before the count and the deadline check, so even 0 seconds gives callbacks one
    // turn and can return true.
    ThreadUtility::InvokeAwaitingCallbacks();
    if (RunningDownloads() == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RegisterAssetsModule(Platform::Host& host) {
  Core::RegisterService<AssetsService, IAssetsService>(AssetsService::FullName);

  auto& s = host.scenario();
  // The callbacks copy url, since they may run long after the step's JSON is gone.
  s.Register("asset_request", "download {\"url\", \"version\"=1} into the temporary asset cache", [](const json& step) {
    std::string url = RequireString(step, "url");
    uint32_t version = VersionOf(step);
    Platform::EventsFile::Write("asset_request", {{"url", url}, {"version", version}});
    Service()->DownloadTemporaryResource(
        url, version, {},
        [url](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          Platform::EventsFile::Write("asset_ready", FileRequestFields(url, f));
        },
        [url](const std::shared_ptr<IAssetFileDownloadRequest>& f) {
          Platform::EventsFile::Write("asset_failed", FileRequestFields(url, f));
        });
  });
  s.Register("asset_texture", "load {\"url\", \"version\"=1} as a texture through the temporary asset cache",
             [](const json& step) {
               std::string url = RequireString(step, "url");
               uint32_t version = VersionOf(step);
               // The list keeps the request alive: the service's download callbacks hold it
               // weakly, and without an owner the load would end with no event. For a cached image
               // the event is written before push_back runs.
               g_textures.push_back(Service()->LoadTemporaryTexture(url, version, [url](TextureRequest& r) {
                 json j{{"url", url}, {"success", r.IsSuccessful()}, {"status", r.StatusCode()}};
                 if (r.Texture) {
                   j["width"] = r.Texture->width;
                   j["height"] = r.Texture->height;
                 }
                 if (!r.IsSuccessful()) j["error"] = r.Error();
                 Platform::EventsFile::Write("asset_texture", j);
               }));
             });
  s.Register("download", "download {\"url\", \"target\"} to a path in the persistent data folder",
             [](const json& step) {
               std::string url = RequireString(step, "url");
               std::string target = RequireString(step, "target");
               for (auto& part : std::filesystem::path(target))
                 if (part == "..") throw std::invalid_argument("'target' must stay inside the persistent data folder");
               auto request = std::make_unique<Web::FileDownloadRequest>(
                   url, target, Utility::TargetDirectory::PersistentDataPath, step.value("timeout", 0));
               request->OverwriteIfExists = step.value("overwrite", true);
               request->DispatchEventsInMainThread = true;
               request->StartDownload();
               g_downloads.push_back(std::move(request));
             });
  s.Register("asset_wait", "let running downloads finish (up to {\"seconds\"}=10 of real time)", [](const json& step) {
    double seconds = step.value("seconds", 10.0);
    bool done = WaitForDownloads(seconds);
    Platform::EventsFile::Write("asset_wait", {{"done", done}});
  });

  host.AddSnapshot("assets", [] { return json{{"runningDownloads", RunningDownloads()}}; });
  // The lists are global, so without clearing, their requests would live until static destruction,
  // after the HTTP client has been shut down.
  host.onShutdown.Subscribe([] {
    g_downloads.clear();
    g_textures.clear();
    // After the framework's own shutdown: nothing may still transfer when the program ends.
    Platform::HttpClient::Default().Shutdown();
  });
}

}  // namespace Vantor::Assets
