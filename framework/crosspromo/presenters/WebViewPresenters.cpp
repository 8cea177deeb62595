/*
 * Shows banner, interstitial and rewarded ads through static Java calls and turns what the native
 * side reports back into events. Show builds a small JSON with the media path, passes it on with
 * the identifier and host page, and returns a finished task. The outcome arrives later in
 * OnBannerExecuted or OnAdExecuted, which raise ShowFailed, or count the impression and raise
 * Shown. Rewarded reuses the interstitial flow and swaps in its own Java class, method, extra
 * argument and controller through virtual hooks. Clicks and impressions go to the
 * CrossPromoService when there is one.
 */
#include "framework/crosspromo/presenters/WebViewPresenters.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/presenters/AdControllers.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/webview/WebViewAds.h"

namespace Vantor::CrossPromo {

using Platform::JavaBridge;
using Platform::WebViewAds;

namespace {
constexpr LogType kBannerLog{"Vantor.CrossPromo", "Banner"};
constexpr LogType kInterstitialLog{"Vantor.CrossPromo", "Interstitial"};

// Raises Clicked once the click targets are done; the presenter stays alive meanwhile.
Task<Unit> RunClick(std::shared_ptr<IAd> ad) {
  // The Click methods drop the returned task, so an exception from the service or a Clicked
  // handler is caught and logged here. Banner clicks are logged under the interstitial tag too.
  try {
    auto service = Core::GetService<CrossPromoService>();
    if (service) {
      Task<Unit> click = service->ExecuteClickAsync(ad->PresentedUnit(), ad->AdInfo());
      co_await click;
    }
    // Also reached without a service; a click that throws skips it.
    ad->Clicked.Invoke();
  } catch (const std::exception& e) {
    Log::ErrorFormat(kInterstitialLog.At("RunClick"), "[CP] Exception during click.\n{0}", e.what());
  }
  co_return Unit{};
}

void ImpressOnce(bool& tracked, AdUnit unit, const DisplayedAdInfo& info) {
  // The flag is set before the service is looked up, so a call made with no service still uses up
  // the one impression.
  if (std::exchange(tracked, true)) return;
  if (auto service = Core::GetService<CrossPromoService>()) service->ExecuteImpression(unit, info);
}
}  // namespace

std::string DisplayContentFor(const std::string& localContentAssetUrl) {
  return nlohmann::json{{"$asset_path_0$", localContentAssetUrl}}.dump();
}

bool ParseBooleanText(const std::string& text) {
  std::string t = text;
  // Taking unsigned char matters: isspace and tolower are undefined for negative char values. "
  // True " becomes "True " here, "True" after the next erase, then "true".
  t.erase(t.begin(), std::find_if(t.begin(), t.end(), [](unsigned char c) { return !std::isspace(c); }));
  t.erase(std::find_if(t.rbegin(), t.rend(), [](unsigned char c) { return !std::isspace(c); }).base(), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t == "true";
}

std::string NewAdIdentifier() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  uint64_t a = rng(), b = rng();
  // Clears bits 12 to 15 and sets them to 4, the version digit that opens the third group.
  a = (a & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b.
  b = (b & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  // 32 hex digits, 4 hyphens and the closing null.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return text;
}

// --- Banner ----------------------------------------------------------------------------

Banner::Banner(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
               DisplayedAdInfo info)
    : m_identifier(std::move(identifier)),
      m_localHostAssetUrl(std::move(localHostAssetUrl)),
      m_localContentAssetUrl(std::move(localContentAssetUrl)),
      m_info(std::move(info)) {}

void Banner::CanBeUsed() const {
  if (m_isDestroyed) throw AdDisposedError();
}

Task<Unit> Banner::Show() {
  CanBeUsed();
  std::string content = DisplayContentFor(m_localContentAssetUrl);
  Log::Info(VANTOR_SITE(kBannerLog), "[CP] Show banner with id " + m_identifier + ".\nHost asset " +
                                         m_localHostAssetUrl + "\nContents:" + content);
  JavaBridge::CallStatic(WebViewAds::BannerClass, "ShowBanner", {m_identifier, m_localHostAssetUrl, content});
  return Task<Unit>::FromResult({});
}

// Needs the presenter to be owned by a shared_ptr; otherwise shared_from_this throws.
void Banner::Click() { RunClick(shared_from_this()); }

// Leaves m_isDestroyed alone, so a hidden banner can be shown again, unlike a hidden interstitial.
void Banner::Hide() {
  Log::Info(VANTOR_SITE(kBannerLog), "[CP] Hide banner");
  JavaBridge::CallStatic(WebViewAds::BannerClass, "HideBanner");
  Hidden.Invoke();
}

void Banner::Destroy() {
  m_isDestroyed = true;
  JavaBridge::CallStatic(WebViewAds::BannerClass, "UnloadBanner");
}

void Banner::Impress() { ImpressOnce(m_impressionTracked, AdUnit::Banner, m_info); }

void Banner::OnBannerExecuted(bool success) {
  if (!success) {
    ShowFailed.Invoke();
    return;
  }
  Impress();
  Shown.Invoke();
}

// --- Interstitial ------------------------------------------------------------------------

Interstitial::Interstitial(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
                           DisplayedAdInfo info)
    : m_identifier(std::move(identifier)),
      m_localHostAssetUrl(std::move(localHostAssetUrl)),
      m_localContentAssetUrl(std::move(localContentAssetUrl)),
      m_info(std::move(info)) {}

const char* Interstitial::ShowCallClass() const { return WebViewAds::InterstitialClass; }

void Interstitial::CanBeUsed() const {
  if (m_isDestroyed) throw AdDisposedError();
}

Task<Unit> Interstitial::Show() {
  try {
    CanBeUsed();
  } catch (...) {
    // The error travels in the task, so callers meet it when they await, not at the call.
    return Task<Unit>::FromException(std::current_exception());
  }
  std::string content = DisplayContentFor(m_localContentAssetUrl);
  Log::Info(VANTOR_SITE(kInterstitialLog), std::string("[CP] Show ") + KindName() + " with id " + m_identifier +
                                               ".\nHost asset " + m_localHostAssetUrl + "\nContents:" + content);
  std::vector<Platform::JavaValue> args{m_identifier, m_localHostAssetUrl, content};
  // Arguments are positional: the extras must follow the three common ones.
  for (Platform::JavaValue& extra : ExtraShowArguments()) args.push_back(std::move(extra));
  JavaBridge::CallStatic(ShowCallClass(), ShowCallMethod(), std::move(args));
  return Task<Unit>::FromResult({});
}

void Interstitial::Click() { RunClick(shared_from_this()); }

// Hiding ends the presenter's use: a later Show fails. Hidden handlers run before the flag is set,
// so they still read IsDestroyed() as false.
void Interstitial::Hide() {
  Hidden.Invoke();
  m_isDestroyed = true;
}

void Interstitial::Destroy() {
  m_isDestroyed = true;
  ForgetInController();
}

void Interstitial::ForgetInController() {
  if (auto service = Core::GetService<CrossPromoService>()) service->interstitialController().Forget(m_identifier);
}

// PresentedUnit() is virtual, so a rewarded ad is counted as Rewarded.
void Interstitial::Impress() { ImpressOnce(m_impressionTracked, PresentedUnit(), m_info); }

void Interstitial::OnAdExecuted(bool success) {
  if (!success) {
    ShowFailed.Invoke();
    return;
  }
  Impress();
  Shown.Invoke();
}

// --- Rewarded -----------------------------------------------------------------------------

const char* Rewarded::ShowCallClass() const { return WebViewAds::RewardedClass; }

std::vector<Platform::JavaValue> Rewarded::ExtraShowArguments() const { return {RewardedAndroidListner::Create()}; }

// Both fields are set before the events, so handlers can already read GrantReward() and
// IsDestroyed(). HiddenWithResult is raised first, then Hidden.
void Rewarded::HideWithResult(bool grantReward) {
  m_isDestroyed = true;
  m_grantReward = grantReward;
  HiddenWithResult.Invoke(grantReward);
  Hidden.Invoke();
}

// Overridden because rewarded ads are forgotten in their own controller; the inherited Destroy
// calls this.
void Rewarded::ForgetInController() {
  if (auto service = Core::GetService<CrossPromoService>()) service->rewardedController().Forget(m_identifier);
}

}  // namespace Vantor::CrossPromo
