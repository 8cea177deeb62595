/*
 * Simulates a web-view ad component behind the Java bridge. A show call is recorded, marked as on
 * screen and, if an ad script or the settings say so, answered by events posted for later frames.
 * When such an event is delivered, it updates what is on screen and then reaches the rewarded ad's
 * listener or the entry of its kind. All of this lives in one process-wide state under one
 * non-recursive mutex, so code holding the lock must not call the public methods, which take it
 * themselves.
 */
#include "platform/webview/WebViewAds.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/sdks/common/AdScript.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Platform {

namespace {
struct State {
  std::mutex mutex;
  WebViewAdSettings settings;
  std::map<int64_t, WebViewAds::EventFn> listeners;  // by proxy object id
  // Maps an ad id to the proxy id of its listener, so a rewarded event takes two lookups: ad to
  // proxy, then proxy to function.
  std::map<std::string, int64_t> listenerOfAd;
  std::map<WebViewAds::Kind, WebViewAds::EventFn> entries;
  BoundedRecord<WebViewAds::ShowCall> shows;
  std::map<WebViewAds::Kind, WebViewAds::ShowCall> displayed;
  int64_t nextListener = 1;
};
State& S() {
  static State s;
  return s;
}

// Ignores surrounding white space and letter case, so " True " counts as true, while "1" and an
// empty text do not.
bool IsTrueText(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  text = text.substr(start);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "true";
}

void Dispatch(WebViewAds::Kind kind, const std::string& adId, const std::string& eventId, const std::string& data) {
  // The callback is copied under the lock and called after it is released, so it may show another
  // ad or send events without deadlocking.
  WebViewAds::EventFn fn;
  {
    std::lock_guard lock(S().mutex);
    // The component takes the ad off the screen when it is closed or could not be shown.
    bool gone = eventId == "hidden" || eventId == "unloaded" || (eventId == "shown" && !IsTrueText(data));
    // The id must match too: a late "hidden" for an earlier ad must not remove a newer one of the
    // same kind.
    if (auto d = S().displayed.find(kind); gone && d != S().displayed.end() && d->second.id == adId)
      S().displayed.erase(d);
    if (kind == WebViewAds::Kind::Rewarded) {
      auto l = S().listenerOfAd.find(adId);
      if (l != S().listenerOfAd.end())
        if (auto it = S().listeners.find(l->second); it != S().listeners.end()) fn = it->second;
    } else if (auto it = S().entries.find(kind); it != S().entries.end()) {
      fn = it->second;
    }
  }
  if (fn) fn(adId, eventId, data);
}

void Record(WebViewAds::Kind kind, const JavaCall& call) {
  WebViewAds::ShowCall show{kind, call.Text(0), call.Text(1), call.Text(2)};
  WebViewAdSettings settings;
  std::optional<StandIns::ScriptedAd> scripted;
  {
    std::lock_guard lock(S().mutex);
    // Must come before any SendEvent below, which finds the ad's kind in this record and refuses
    // unknown ids.
    S().shows.push_back(show);
    S().displayed[kind] = show;
    // The fourth argument of a rewarded show is the listener proxy. Showing the same id with
    // another proxy redirects its events to the new one.
    if (kind == WebViewAds::Kind::Rewarded && call.args.size() > 3)
      if (auto* proxy = std::get_if<JavaObject>(&call.args[3])) S().listenerOfAd[show.id] = proxy->id;
    // Copied so that the answers below can be sent without the lock, which SendEvent needs.
    settings = S().settings;
  }
  if (kind != WebViewAds::Kind::Banner)
    scripted = StandIns::AdScript::Take(kind == WebViewAds::Kind::Rewarded ? StandIns::AdScript::Kind::Rewarded
                                                                           : StandIns::AdScript::Kind::Interstitial);
  // A scripted outcome wins over the settings, even with automatic answers off. Anything but
  // Complete reports "shown" with "false" and sends no "hidden".
  if (scripted) {
    bool shown = scripted->outcome == StandIns::ScriptedAd::Outcome::Complete;
    WebViewAds::SendEvent("shown", show.id, shown ? "true" : "false", settings.shownFrames);
    // Seconds on screen as frame boundaries of the 60 Hz step.
    int frames = scripted->seconds >= 0 ? static_cast<int>(scripted->seconds * 60.0 + 0.5) : settings.hiddenFrames;
    // With 2.5 scripted seconds and the default settings, "shown" comes at boundary 2 and "hidden"
    // at 2 + 150 = 152. Negative seconds fall back to hiddenFrames, and the minimum of 1 keeps
    // "hidden" after "shown".
    if (shown)
      WebViewAds::SendEvent("hidden", show.id, kind == WebViewAds::Kind::Rewarded ? "true" : "false",
                            settings.shownFrames + std::max(frames, 1));
    return;
  }
  if (!settings.autoAnswer) return;
  // By default "shown" comes at boundary 2 and "hidden" at 182. A banner gets no "hidden" and
  // stays until it is hidden or unloaded.
  WebViewAds::SendEvent("shown", show.id, "true", settings.shownFrames);
  if (kind != WebViewAds::Kind::Banner)
    WebViewAds::SendEvent("hidden", show.id,
                          kind == WebViewAds::Kind::Rewarded && settings.grantReward ? "true" : "false",
                          settings.shownFrames + settings.hiddenFrames);
}
}  // namespace

const char* ToString(WebViewAds::Kind kind) {
  switch (kind) {
    case WebViewAds::Kind::Banner: return "banner";
    case WebViewAds::Kind::Interstitial: return "interstitial";
    case WebViewAds::Kind::Rewarded: return "rewarded";
  }
  return "unknown";
}

// "auto" keeps 180 hidden frames and "auto:60" sets 60. "auto:60x" and "auto:-1" throw: the whole
// rest must be a number, and not a negative one.
WebViewAdSettings WebViewAdSettings::Parse(const std::string& text) {
  WebViewAdSettings s;
  if (text == "manual") return s;
  if (text.rfind("auto", 0) == 0) {
    s.autoAnswer = true;
    if (text.size() == 4) return s;
    if (text[4] == ':') {
      try {
        size_t used = 0;
        int frames = std::stoi(text.substr(5), &used);
        if (used == text.size() - 5 && frames >= 0) {
          s.hiddenFrames = frames;
          return s;
        }
      } catch (const std::exception&) {
      }
    }
  }
  throw std::invalid_argument("web view answers must be 'manual' or 'auto[:FRAMES]', got '" + text + "'");
}

void WebViewAds::Install() {
  JavaBridge::SetHandler(BannerClass, "ShowBanner", [](const JavaCall& c) {
    Record(Kind::Banner, c);
    return JavaValue{};
  });
  JavaBridge::SetHandler(InterstitialClass, "ShowInterstitial", [](const JavaCall& c) {
    Record(Kind::Interstitial, c);
    return JavaValue{};
  });
  JavaBridge::SetHandler(RewardedClass, "ShowRewarded", [](const JavaCall& c) {
    Record(Kind::Rewarded, c);
    return JavaValue{};
  });
  // Hiding only clears the screen state and sends no event, unlike unloading.
  JavaBridge::SetHandler(BannerClass, "HideBanner", [](const JavaCall&) {
    std::lock_guard lock(S().mutex);
    S().displayed.erase(Kind::Banner);
    return JavaValue{};
  });
  // Unloading a banner is confirmed by the component.
  JavaBridge::SetHandler(BannerClass, "UnloadBanner", [](const JavaCall&) {
    {
      std::lock_guard lock(S().mutex);
      S().displayed.erase(Kind::Banner);
    }
    // The lock is already released here because LastShownId and SendEvent take it. The id comes
    // from the show record, so a banner hidden earlier is still confirmed as unloaded.
    std::string id = LastShownId(Kind::Banner);
    if (!id.empty()) SendEvent("unloaded", id, "");
    return JavaValue{};
  });
}

void WebViewAds::Configure(WebViewAdSettings settings) {
  std::lock_guard lock(S().mutex);
  S().settings = settings;
}

WebViewAdSettings WebViewAds::settings() {
  std::lock_guard lock(S().mutex);
  return S().settings;
}

JavaObject WebViewAds::CreateListener(EventFn onEvent) {
  std::lock_guard lock(S().mutex);
  // Proxy ids count down from the top so they never meet the bridge's own objects.
  int64_t id = INT64_MAX - S().nextListener++;
  // The function stays registered until Reset, even after its ad has closed.
  S().listeners[id] = std::move(onEvent);
  return JavaObject{id, ListenerInterface};
}

void WebViewAds::SetEventEntry(Kind kind, EventFn entry) {
  std::lock_guard lock(S().mutex);
  if (entry)
    S().entries[kind] = std::move(entry);
  else
    S().entries.erase(kind);
}

std::vector<WebViewAds::ShowCall> WebViewAds::Shows() {
  std::lock_guard lock(S().mutex);
  return S().shows;
}

std::optional<WebViewAds::ShowCall> WebViewAds::Displayed(Kind kind) {
  std::lock_guard lock(S().mutex);
  auto it = S().displayed.find(kind);
  if (it == S().displayed.end()) return std::nullopt;
  return it->second;
}

std::optional<WebViewAds::Kind> WebViewAds::KindOf(const std::string& adId) {
  std::lock_guard lock(S().mutex);
  // Searches from the newest show, so an id used again for another kind resolves to its latest
  // use.
  for (auto it = S().shows.rbegin(); it != S().shows.rend(); ++it)
    if (it->id == adId) return it->kind;
  return std::nullopt;
}

std::string WebViewAds::LastShownId(std::optional<Kind> kind) {
  std::lock_guard lock(S().mutex);
  for (auto it = S().shows.rbegin(); it != S().shows.rend(); ++it)
    if (!kind || it->kind == *kind) return it->id;
  return {};
}

// The kind is fixed now, but the receiver is looked up on delivery, so a listener or entry
// replaced in between gets the event.
bool WebViewAds::SendEvent(const std::string& eventId, const std::string& adId, const std::string& data, int frames) {
  auto kind = KindOf(adId);
  if (!kind) return false;
  JavaBridge::Post([kind = *kind, adId, eventId, data] { Dispatch(kind, adId, eventId, data); }, frames);
  return true;
}

void WebViewAds::Reset() {
  // nextListener keeps counting, so a proxy from before the reset can never share an id with a new
  // one.
  std::lock_guard lock(S().mutex);
  S().settings = {};
  S().listeners.clear();
  S().listenerOfAd.clear();
  S().entries.clear();
  S().shows.clear();
  S().displayed.clear();
}

}  // namespace Platform
