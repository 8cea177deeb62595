/*
 * Answers ad load, show and banner calls from settings and timers. One process-wide State holds
 * the settings, the ready and loading units and the ad on screen. A load moves a unit from loading
 * to ready after a delay, a show takes it out of ready and puts it on screen, and a later step
 * hides it and may pay a reward. InitializeSdk has to be answered before a load or show can
 * succeed. Delayed steps remember the generation they were scheduled in, so Reset cancels those
 * still pending.
 */
#include "platform/sdks/mediation/MediationNetwork.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/sdks/common/AdScript.h"
#include "platform/sdks/common/CallLog.h"

namespace Platform::StandIns {

namespace {

enum class Format { Rewarded, Interstitial };

// Reset replaces this whole struct, so a new field needs only a default value here to be reset
// with the rest.
struct State {
  MediationSettings settings;
  // Set by the first InitializeSdk call even if the answer is a failure; later calls are recorded
  // but start nothing.
  bool initializeRequested = false;
  bool initialized = false;
  // Part of a fill carried from one load to the next, shared by both formats; below 1 after each
  // load.
  double fillCredit = 0;
  int loadRequests = 0;
  int impressions = 0;
  int creative = 0;
  std::set<std::string> ready;    // units with a loaded ad
  std::set<std::string> loading;  // units with a request in flight
  // Format of each unit's latest load request. Withhold needs it to pick its own units out of
  // ready, which both formats share.
  std::map<std::string, Format> formatOf;
  // Empty means the screen is free, which Show requires.
  std::string shownUnit;  // full-screen ad on screen
  std::string shownPlacement;
  Format shownFormat = Format::Rewarded;
  std::set<std::string> bannersCreated;
  std::set<std::string> bannersVisible;
  uint64_t generation = 1;  // answers of an earlier generation (before Reset) are dropped
  // Per format (rewarded, interstitial): withheld units.
  struct Script {
    bool withheld = false;
    std::set<std::string> units;  // ready or requested while withheld
  } scripts[2];
};
State& S() {
  static State s;
  return s;
}
State::Script& ScriptOf(Format format) { return S().scripts[format == Format::Rewarded ? 0 : 1]; }

std::string Bool(bool b) { return b ? "true" : "false"; }

void Record(const std::string& op, std::map<std::string, std::string> args = {}) {
  CallLog::Record(MediationNetwork::kParty, op, std::move(args));
}

// Runs `f` after `seconds` unless the stand-in was reset in between.
void Later(double seconds, std::function<void()> f) {
  // Read when the step is scheduled, not when it runs: a step from generation 1 finds 2 after a
  // Reset and does nothing.
  uint64_t generation = S().generation;
  After(seconds, [generation, f = std::move(f)] {
    if (S().generation == generation) f();
  });
}

// Every request is counted and recorded, including those that get no answer. The outcome is
// decided here at once; only its delivery waits for the latency.
void Load(Format format, const std::string& unit) {
  ++S().loadRequests;
  S().formatOf[unit] = format;
  Record(format == Format::Rewarded ? "LoadRewardedAd" : "LoadInterstitial",
         {{"unit", unit}, {"advertisingId", StandInDevice::advertisingId()}});
  // A request before initialization, or for a unit already loading or ready, raises no callback of
  // its own.
  if (!S().initialized || S().loading.count(unit) || S().ready.count(unit)) return;
  // The unit stays in loading, so repeated requests are ignored until Withhold releases it.
  // Returning here also leaves fillCredit untouched: withheld requests take no part in the fill
  // rate.
  if (ScriptOf(format).withheld) {
    // Answered when the format is scripted again.
    ScriptOf(format).units.insert(unit);
    S().loading.insert(unit);
    return;
  }
  S().loading.insert(unit);
  // Fill spread evenly: a fill of 0.5 answers fail, fill, fail, fill, ...
  S().fillCredit += std::clamp(S().settings.fill, 0.0, 1.0);
  // The tolerance absorbs rounding: adding 0.1 ten times gives slightly less than 1 and must still
  // count as a fill. With a fill of 0.3 the credit runs 0.3, 0.6, 0.9, 1.2, so the fourth request
  // fills and 0.2 is carried over.
  bool fills = S().fillCredit >= 1.0 - 1e-9;
  if (fills) S().fillCredit -= 1.0;
  Later(S().settings.latencySeconds, [format, unit, fills] {
    // Has to come before the callbacks, or a handler that retries at once would have its new
    // request ignored as already loading.
    S().loading.erase(unit);
    if (fills) {
      S().ready.insert(unit);
      (format == Format::Rewarded ? MediationNetwork::OnRewardedLoaded : MediationNetwork::OnInterstitialLoaded)(unit);
    } else {
      (format == Format::Rewarded ? MediationNetwork::OnRewardedLoadFailed
                                  : MediationNetwork::OnInterstitialLoadFailed)(unit, 204);
    }
  });
}

// Builds a new record per call, and each call uses up a creative number. Revenue and network name
// are the settings at that moment, not those in force when the ad was loaded.
MediationAdInfo Impression(const std::string& unit, const std::string& placement, const char* format) {
  MediationAdInfo info;
  info.adUnitIdentifier = unit;
  info.networkName = S().settings.networkName;
  info.networkPlacement = std::string(format) + "_" + unit;
  info.placement = placement;
  info.creativeIdentifier = "creative-" + std::to_string(++S().creative);
  info.revenue = S().settings.revenue;
  return info;
}

// Ends in one of two ways: a display failure, or displayed and revenue paid followed by hidden
// after the show time. No callback is raised before this function returns; all go through Later.
void Show(Format format, const std::string& unit, const std::string& placement) {
  bool rewarded = format == Format::Rewarded;
  Record(rewarded ? "ShowRewardedAd" : "ShowInterstitial", {{"unit", unit}, {"placement", placement}});
  // The script is asked even when no ad is ready, so a show that cannot succeed still makes this
  // call.
  std::optional<ScriptedAd> scripted =
      AdScript::Take(format == Format::Rewarded ? AdScript::Kind::Rewarded : AdScript::Kind::Interstitial);
  // A scripted outcome overrides displayFails in both directions: a scripted ad that does not fail
  // is shown even with displayFails set.
  bool fails = scripted ? scripted->outcome == ScriptedAd::Outcome::Fail : S().settings.displayFails;
  bool canShow = S().initialized && S().ready.count(unit) && S().shownUnit.empty() && !fails;
  if (!canShow) {
    // State is left as it was: a unit that was ready stays ready after a failed display.
    Later(0, [rewarded, unit] {
      (rewarded ? MediationNetwork::OnRewardedDisplayFailed : MediationNetwork::OnInterstitialDisplayFailed)(unit);
    });
    return;
  }
  // A loaded ad is good for one show; the unit must be loaded again before the next. The screen is
  // taken immediately, so a second Show before the displayed callback fails.
  S().ready.erase(unit);
  S().shownUnit = unit;
  S().shownPlacement = placement;
  S().shownFormat = format;
  // A copy, so the script can adjust it without touching the shared settings, and a Configure
  // during the show changes neither its length nor its reward.
  MediationSettings st = S().settings;
  if (scripted) {
    // A scripted rewarded ad that displays earns its reward before it hides, whatever the settings
    // say; a negative scripted length keeps showSeconds.
    st.watchToEnd = true;
    st.rewardAfterHideSeconds = -1;
    if (scripted->seconds >= 0) st.showSeconds = scripted->seconds;
  }
  Later(0, [rewarded, unit, placement] {
    ++S().impressions;
    MediationAdInfo info = Impression(unit, placement, rewarded ? "REWARDED" : "INTER");
    (rewarded ? MediationNetwork::OnRewardedDisplayed : MediationNetwork::OnInterstitialDisplayed)(unit);
    (rewarded ? MediationNetwork::OnRewardedRevenuePaid : MediationNetwork::OnInterstitialRevenuePaid)(unit, info);
  });
  // Interstitials share this path but earn nothing.
  bool reward = rewarded && st.watchToEnd;
  Later(st.showSeconds, [rewarded, reward, unit, st] {
    // Raised while the ad still counts as on screen, so Displayed() returns it inside the handler.
    if (reward && st.rewardAfterHideSeconds < 0) MediationNetwork::OnRewardReceived(unit);
    // Cleared before the hidden callback so that a handler can show the next ad straight away.
    S().shownUnit.clear();
    (rewarded ? MediationNetwork::OnRewardedHidden : MediationNetwork::OnInterstitialHidden)(unit);
    // Counted from the hide: with showSeconds 1 and rewardAfterHideSeconds 2 the reward comes
    // about three seconds after the ad was shown. Zero also means after the hide.
    if (reward && st.rewardAfterHideSeconds >= 0)
      Later(st.rewardAfterHideSeconds, [unit] { MediationNetwork::OnRewardReceived(unit); });
  });
}

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}
double Number(const nlohmann::json& v, const std::string& where, const std::string& field, double min, double max) {
  // Both bounds are allowed. The finite check is needed because NaN compares false with either
  // bound and would otherwise pass.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max)
    Bad(where, "field '" + field + "': expected a number from " + nlohmann::json(min).dump() + " to " +
                   nlohmann::json(max).dump() + ", got " + v.dump());
  return v.get<double>();
}

}  // namespace

MediationSettings MediationSettings::Parse(const nlohmann::json& doc, const std::string& where,
                                           const MediationSettings& base) {
  if (!doc.is_object()) Bad(where, "expected an object of mediation settings");
  // Works on a copy, so a throw halfway through leaves the caller's settings unchanged.
  MediationSettings s = base;
  for (auto& [key, v] : doc.items()) {
    if (key == "initialization" || key == "init")
      s.initialization = Answer::Parse(v, where + " field '" + key + "'");
    else if (key == "fill")
      s.fill = Number(v, where, key, 0, 1);
    else if (key == "latency")
      s.latencySeconds = Number(v, where, key, 0, 3600);
    else if (key == "revenue")
      s.revenue = Number(v, where, key, 0, 1000);
    else if (key == "showSeconds")
      s.showSeconds = Number(v, where, key, 0, 3600);
    else if (key == "rewardAfterHide")
      s.rewardAfterHideSeconds = Number(v, where, key, -1, 3600);
    else if (key == "watchToEnd" || key == "displayFails") {
      if (!v.is_boolean()) Bad(where, "field '" + key + "': expected true or false, got " + v.dump());
      (key == "watchToEnd" ? s.watchToEnd : s.displayFails) = v.get<bool>();
    } else if (key == "network") {
      if (!v.is_string() || v.get<std::string>().empty()) Bad(where, "field 'network': expected a name");
      s.networkName = v.get<std::string>();
    } else if (key != "party") {
      Bad(where, "unknown field '" + key +
                     "' (expected initialization, fill, latency, revenue, watchToEnd, showSeconds, rewardAfterHide, "
                     "displayFails, network)");
    }
  }
  return s;
}

nlohmann::json ToJson(const MediationSettings& s) {
  return {{"initialization", ToJson(s.initialization)},
          {"fill", s.fill},
          {"latency", s.latencySeconds},
          {"revenue", s.revenue},
          {"watchToEnd", s.watchToEnd},
          {"showSeconds", s.showSeconds},
          {"network", s.networkName}};
}

// A running show keeps the timing it copied and a pending load its outcome and latency; later
// calls use the new values.
void MediationNetwork::Configure(MediationSettings settings) { S().settings = std::move(settings); }
const MediationSettings& MediationNetwork::settings() { return S().settings; }

void MediationNetwork::SetUserId(const std::string& userId) { Record("SetUserId", {{"userId", userId}}); }
void MediationNetwork::SetSdkKey(const std::string& key) { Record("SetSdkKey", {{"sdkKey", key}}); }

void MediationNetwork::InitializeSdk() {
  Record("InitializeSdk", {{"advertisingId", StandInDevice::advertisingId()}});
  if (S().initializeRequested) return;
  S().initializeRequested = true;
  Answer a = S().settings.initialization;
  if (a.fails()) return;  // the SDK never reports itself ready
  // Deliver is called directly here instead of Later, so the generation check is made by hand.
  uint64_t generation = S().generation;
  Deliver(a, [generation](bool) {
    if (S().generation != generation) return;
    S().initialized = true;
    OnSdkInitialized();
  });
}

bool MediationNetwork::IsInitialized() { return S().initialized; }
void MediationNetwork::SetHasUserConsent(bool consent) { Record("SetHasUserConsent", {{"consent", Bool(consent)}}); }
void MediationNetwork::SetDoNotSell(bool doNotSell) { Record("SetDoNotSell", {{"doNotSell", Bool(doNotSell)}}); }

void MediationNetwork::LoadRewardedAd(const std::string& unit) { Load(Format::Rewarded, unit); }
bool MediationNetwork::IsRewardedAdReady(const std::string& unit) { return S().initialized && S().ready.count(unit); }
void MediationNetwork::ShowRewardedAd(const std::string& unit, const std::string& placement) {
  Show(Format::Rewarded, unit, placement);
}
void MediationNetwork::LoadInterstitial(const std::string& unit) { Load(Format::Interstitial, unit); }
bool MediationNetwork::IsInterstitialReady(const std::string& unit) { return S().initialized && S().ready.count(unit); }
void MediationNetwork::ShowInterstitial(const std::string& unit, const std::string& placement) {
  Show(Format::Interstitial, unit, placement);
}

void MediationNetwork::CreateBanner(const std::string& unit, const std::string& position) {
  Record("CreateBanner", {{"unit", unit}, {"position", position}});
  S().bannersCreated.insert(unit);
}
void MediationNetwork::ShowBanner(const std::string& unit) {
  Record("ShowBanner", {{"unit", unit}, {"advertisingId", StandInDevice::advertisingId()}});
  // Showing a banner that was never created, or is already visible, is recorded but earns no
  // impression.
  if (!S().bannersCreated.count(unit) || S().bannersVisible.count(unit)) return;
  S().bannersVisible.insert(unit);
  Later(0, [unit] {
    // A banner hidden before this step runs is not paid for.
    if (!S().bannersVisible.count(unit)) return;
    ++S().impressions;
    OnBannerRevenuePaid(unit, Impression(unit, "", "BANNER"));
  });
}
void MediationNetwork::HideBanner(const std::string& unit) {
  Record("HideBanner", {{"unit", unit}});
  S().bannersVisible.erase(unit);
}

bool MediationNetwork::ClickShownAd() {
  if (S().shownUnit.empty()) return false;
  // A copy, because a click handler may call Reset, which clears shownUnit while the callback is
  // still using the name.
  std::string unit = S().shownUnit;
  (S().shownFormat == Format::Rewarded ? OnRewardedClicked : OnInterstitialClicked)(unit);
  return true;
}
// Parks a format's units in its script and later hands them back as loaded. Asking for the state
// already in force does nothing and is not recorded.
void MediationNetwork::Withhold(bool rewarded, bool withhold) {
  Format format = rewarded ? Format::Rewarded : Format::Interstitial;
  auto& script = ScriptOf(format);
  if (script.withheld == withhold) return;
  Record("Withhold", {{"format", rewarded ? "rewarded" : "interstitial"}, {"withhold", Bool(withhold)}});
  script.withheld = withhold;
  if (withhold) {
    // What is loaded now is withheld too; the adapter finds nothing ready.
    for (auto it = S().ready.begin(); it != S().ready.end();) {
      auto f = S().formatOf.find(*it);
      // The other format's units stay ready. erase returns the next iterator, so the loop advances
      // only in the else branch.
      if (f != S().formatOf.end() && f->second == format) {
        script.units.insert(*it);
        it = S().ready.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  // The set is emptied before the loop and the old one lives until it ends. Each unit becomes
  // ready at once, with its loaded callback following separately.
  for (const std::string& unit : std::exchange(script.units, {})) {
    S().loading.erase(unit);
    S().ready.insert(unit);
    Later(0, [format, unit] { (format == Format::Rewarded ? OnRewardedLoaded : OnInterstitialLoaded)(unit); });
  }
}

bool MediationNetwork::withheld(bool rewarded) {
  return ScriptOf(rewarded ? Format::Rewarded : Format::Interstitial).withheld;
}

bool MediationNetwork::bannerVisible() { return !S().bannersVisible.empty(); }
std::optional<MediationNetwork::ShownAd> MediationNetwork::Displayed() {
  if (S().shownUnit.empty()) return std::nullopt;
  return ShownAd{S().shownFormat == Format::Rewarded, S().shownUnit, S().shownPlacement};
}
int MediationNetwork::loadRequests() { return S().loadRequests; }
int MediationNetwork::impressions() { return S().impressions; }

void MediationNetwork::Reset() {
  // Saved before the assignment, which would put the counter back to 1. From generation 3 the next
  // is 4; restarting at 1 would let old steps from generation 1 run again.
  uint64_t next = S().generation + 1;
  S() = State{};
  S().generation = next;
  OnSdkInitialized.Clear();
  for (auto* e : {&OnRewardedLoaded, &OnRewardedDisplayFailed, &OnRewardedDisplayed, &OnRewardedClicked,
                  &OnRewardedHidden, &OnRewardReceived, &OnInterstitialLoaded, &OnInterstitialDisplayFailed,
                  &OnInterstitialHidden, &OnInterstitialDisplayed, &OnInterstitialClicked, &OnBannerClicked})
    e->Clear();
  for (auto* e : {&OnRewardedLoadFailed, &OnInterstitialLoadFailed, &OnBannerLoadFailed}) e->Clear();
  for (auto* e :
       {&OnInterstitialRevenuePaid, &OnRewardedRevenuePaid, &OnBannerRevenuePaid, &OnRewardedInterstitialRevenuePaid})
    e->Clear();
}

}  // namespace Platform::StandIns
