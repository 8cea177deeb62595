/*
 * Opens the link behind a clicked ad and calls the ad's own impression URL. One click target first
 * requests the click URL, reads a possible redirect and may turn the result into a store link,
 * while the other opens the click URL directly. Both let only http and https addresses through to
 * the opener. The results are coroutines that report success as a bool, and requests resume them
 * on the main thread.
 */
#include "framework/crosspromo/Targets.h"

#include "framework/core/Log.h"
#include "framework/crosspromo/HttpTask.h"
#include "platform/http/Url.h"
#include "platform/packages/UrlOpener.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kRedirectLog{"Vantor.CrossPromo", "RedirectAndOpenStoreClickTarget"};
constexpr LogType kDefaultClickLog{"Vantor.CrossPromo", "DefaultClickTarget"};
constexpr LogType kImpressionLog{"Vantor.CrossPromo", "DefaultImpressionTarget"};

bool IsWebUrl(const std::string& url) {
  auto parts = Platform::ParseUrl(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}
Task<Platform::HttpResult> ClickRequest(const std::string& url) {
  // Redirects stay unfollowed so that ExecuteClick sees the 302 itself and can check its Location
  // before anything is opened.
  return SendOnMainThread({.url = url, .followRedirects = false});
}
Task<Platform::HttpResult> GetRequest(const std::string& url) { return SendOnMainThread({.url = url}); }
}  // namespace

std::string RedirectAndOpenStoreClickTarget::StoreUrlFor(const std::string& url) {
  auto parts = Platform::ParseUrl(url);
  if (parts && parts->host.find("play.google.com") != std::string::npos)
    return "market://details" + (parts->query.empty() ? std::string() : "?" + parts->query);
  return url;
}

Task<bool> RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo info) {
  // The click URL and its redirect come from the ad server: only web URLs are followed.
  if (!IsWebUrl(info.clickTrackingUrl)) co_return false;
  // Tasks are awaited from named locals: GCC mishandles temporaries inside co_await.
  Task<Platform::HttpResult> request = ClickRequest(info.clickTrackingUrl);
  Platform::HttpResult result = co_await request;
  // Status 0 means that no HTTP answer arrived, so there is nothing to open.
  if (result.status == 0) co_return false;
  std::string target = info.clickTrackingUrl;
  // Only a 302 changes the target; after another status, such as 200, the click URL itself is
  // opened.
  if (result.status == 302) {
    target = result.Header("Location");
    if (!IsWebUrl(target)) {
      Log::WarningFormat(kRedirectLog.At("ExecuteClick"), "[cp] Click redirect is not a web address: `{0}`",
                         ForLog(target, 256));
      co_return false;
    }
  }
  co_return Platform::UrlOpener::Open(StoreUrlFor(target));
}

Task<bool> DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo info) {
  if (info.clickTrackingUrl.empty()) co_return false;
  if (!IsWebUrl(info.clickTrackingUrl)) {
    Log::WarningFormat(kDefaultClickLog.At("ExecuteClick"), "[cp] Click URL is not a web address: `{0}`",
                       ForLog(info.clickTrackingUrl, 256));
    co_return false;
  }
  co_return Platform::UrlOpener::Open(info.clickTrackingUrl);
}

Task<bool> DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo info) {
  // LumoImpressionTarget makes the opposite check, so for a given ad only one of the two sends a
  // request.
  if (info.impressionTrackingUrl.empty()) co_return false;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    bool ok = false;
    // An exception leaves `ok` false and so counts as a failed attempt like a bad status; the next
    // attempt follows without a pause.
    try {
      Task<Platform::HttpResult> request = GetRequest(info.impressionTrackingUrl);
      Platform::HttpResult result = co_await request;
      ok = result.ok();
    } catch (const std::exception& e) {
      Log::WarningFormat(kImpressionLog.At("ExecuteImpression"),
                         "[cp] Unexpected exception when sending impression.\n{0}", e.what());
    }
    if (ok) co_return true;
    Log::WarningFormat(kImpressionLog.At("ExecuteImpression"),
                       "[cp] Can't execute impression request on attempt {0} of 3.", attempt);
  }
  co_return false;
}

}  // namespace Vantor::CrossPromo
