/*
 * Connects the SDK to the host: it registers the services, sets the factories that build the
 * mediation adapter and ad mechanisms, and adds a state snapshot and scenario steps. Registration
 * only stores callbacks; the factories run when the SDK calls them with itself as argument, and
 * the snapshot and steps look the SDK up anew whenever they run. They must therefore cope with an
 * SDK that is destroyed or has no adapter yet. Steps report bad input by throwing
 * std::invalid_argument.
 */
#include "sdk/module/SdkModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/sdks/attribution/AttributionSdk.h"
#include "platform/sdks/common/AdScript.h"
#include "platform/sdks/common/CallLog.h"
#include "platform/sdks/mediation/MediationNetwork.h"
#include "platform/sdks/social/SocialSdk.h"
#include "sdk/ads/AdLedger.h"
#include "sdk/ads/BannerMechanism.h"
#include "sdk/ads/InterstitialMechanism.h"
#include "sdk/ads/RewardedMechanism.h"
#include "sdk/analytics/FirebaseCrashlyticsService.h"
#include "sdk/analytics/FirebaseMessagingService.h"
#include "sdk/facade/AdvertisingIdentifierGate.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/mediation/AdImpressionTracker.h"
#include "sdk/mediation/AppLovinProvider.h"
#include "sdk/module/AdsOverlay.h"

namespace Mireo::VidavIzudid {

namespace {

using nlohmann::json;
using Vantor::Privacy::ConsentType;

// Null when the SDK is destroyed, has no ads provider yet or holds one of another class, so
// callers must test the result. It is looked up on each use rather than cached, because the
// provider appears only during the start sequence.
AppLovinProvider* Adapter() {
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  return sdk ? dynamic_cast<AppLovinProvider*>(sdk->adsProvider) : nullptr;
}

// Collects the state as JSON without assuming that the SDK has started. Blocks that depend on an
// object, such as "ads", "lifetimeRevenue" and the mechanisms, are left out when that object is
// missing, so readers must check for the key; "providers" is present in all cases and holds false
// instead.
json Snapshot() {
  // The destroyed flag comes first, so that the && keeps InitializationComplete() from being
  // called on a destroyed SDK.
  json s = {{"started", !QZSDK::wasDestroyed && QZSDK::InitializationComplete()},
            {"initializationComplete", QZSDK::initializationComplete},
            {"wasDestroyed", QZSDK::wasDestroyed},
            {"remoteConfigFetched", FirebaseRemoteConfig::firebaseConfigFetched},
            {"remoteConfigReady", FirebaseRemoteConfig::firebaseConfigReady}};
  json remote = json::object();
  if (auto* rc = FirebaseRemoteConfig::instance.get())
    for (auto& [k, v] : rc->remoteConfigs()) remote[k] = v;
  s["remoteValues"] = remote;
  // The identifier goes through Mask first, so the snapshot carries the masked form and not the
  // raw value.
  s["advertisingId"] = Platform::StandIns::CallLog::Mask(AdvertisingIdentifierGate::Current());
  if (auto service = Vantor::Core::GetService<Vantor::Privacy::IConsentService>())
    for (ConsentType t : Vantor::Privacy::kSingleConsentTypes)
      s["consent"][Vantor::Privacy::ToString(t)] = Vantor::Privacy::ToString(service->GetConsentStatus(t));
  QZSDK* sdk = QZSDK::wasDestroyed ? nullptr : QZSDK::Instance();
  // The `sdk &&` guards against null and also turns each member into a bool, so the JSON gets true
  // or false even where the member is a pointer.
  s["providers"] = {{"attribution", sdk && sdk->appsFlyer},
                    {"analyticsConsentApplied", sdk && sdk->fConsent},
                    {"remoteConfig", FirebaseRemoteConfig::FirebaseConfigInitialized},
                    {"social", Platform::StandIns::SocialSdk::IsInitialized()},
                    {"adsSequence", sdk && sdk->adsInitialized},
                    {"mediation", Adapter() != nullptr},
                    {"mediationInitialized", Platform::StandIns::MediationNetwork::IsInitialized()}};
  if (auto* a = Adapter()) {
    s["ads"] = {
        {"rewardedLoaded", a->IsVideoAvailable("")}, {"interstitialLoaded", a->IsInterstitialReady("")},
        {"rewardedRetryAttempt", a->retryAttempt()}, {"interstitialRetryAttempt", a->retryInterstitialAttempt()},
        {"videoShowing", a->IsVideoShowed()},        {"bannerShowing", a->IsBannerShowed()}};
    if (auto* t = a->impressionTracker()) s["lifetimeRevenue"] = t->lifetimeRevenue();
  }
  // The SDK holds its mechanisms through interfaces, while these counters belong to the concrete
  // classes. The cast gives null for a mechanism of another class, for instance one put in by a
  // test, and the block is then omitted.
  if (auto* m = sdk ? dynamic_cast<InterstitialMechanism*>(sdk->interstitialMechanism) : nullptr)
    s["interstitialMechanism"] = {{"normalAdsCounter", m->normalAdsCounter()},
                                  {"interval", m->cpInterstitialInterval()},
                                  {"holdsCrossPromo", m->holdsCpInterstitial()},
                                  {"crossPromoOnScreen", m->cpInterstitialOnScreen()},
                                  {"adapter", m->adsProvider() != nullptr}};
  if (auto* m = sdk ? dynamic_cast<RewardedMechanism*>(sdk->rewardedMechanism) : nullptr)
    s["rewardedMechanism"] = {{"normalAdsCounter", m->normalAdsCounter()},
                              {"interval", m->cpRewardedInterval()},
                              {"holdsCrossPromo", m->holdsCpRewarded()},
                              {"crossPromoOnScreen", m->cpRewardedOnScreen()}};
  if (auto* b = sdk ? dynamic_cast<BannerMechanism*>(sdk->bannerMechanism) : nullptr)
    s["bannerMechanism"] = {{"onScreen", b->BannerOnScreen()},
                            {"shouldBeShowed", b->bannerShouldBeShowed()},
                            {"count", b->count()},
                            {"interval", b->interval()},
                            {"refreshSeconds", b->refreshTimer()},
                            {"crossPromoOnScreen", b->lumoOnScreen()},
                            {"fullScreenAd", b->interstitialOnScreen()},
                            {"queued", b->bannerQueued()}};
  s["adsServed"] = AdLedger::Get().counts();
  return s;
}

}  // namespace

// Withholding is a lasting state of one ad kind, while an outcome is handed to AdScript for the
// next ad. Unavailable therefore only switches withholding on and returns; its delay is not used.
void ScriptNextAd(bool rewarded, NextAdOutcome outcome, double delaySeconds) {
  using Platform::StandIns::AdScript;
  using Platform::StandIns::MediationNetwork;
  using Platform::StandIns::ScriptedAd;
  if (outcome == NextAdOutcome::Unavailable) {
    MediationNetwork::Withhold(rewarded, true);
    return;
  }
  // Lifts what an earlier Unavailable may have left behind; otherwise the network would go on
  // having no ad of this kind.
  MediationNetwork::Withhold(rewarded, false);
  // Unavailable has returned above, so whatever is not Rewarded here is Failed. Complete serves
  // interstitials too, where it means shown and closed. A negative delay is passed on unchanged.
  AdScript::Next(
      rewarded ? AdScript::Kind::Rewarded : AdScript::Kind::Interstitial,
      {outcome == NextAdOutcome::Rewarded ? ScriptedAd::Outcome::Complete : ScriptedAd::Outcome::Fail, delaySeconds});
}

// Only stores the factories, so nothing is created here and a repeated call merely replaces them.
// The lambdas capture nothing and take the SDK as argument, so they hold no pointer that could
// outlive it. Each new object is parented to the SDK's transform.
void InstallSdkFactories() {
  QZSDK::mediationProvider = [](QZSDK& sdk) -> IAdsProvider* {
    auto* object = sdk.world().CreateObject(AppLovinProvider::kObjectName, &sdk.transform());
    return object->AddComponent<AppLovinProvider>();
  };
  QZSDK::adMechanisms.interstitial = [](QZSDK& sdk) -> IInterstitialMechanism* {
    auto* m = sdk.world()
                  .CreateObject(InterstitialMechanism::kObjectName, &sdk.transform())
                  ->AddComponent<InterstitialMechanism>();
    // Initialize() runs before the pointer is returned, so the caller never holds a mechanism that
    // has not been initialised.
    m->Initialize();
    return m;
  };
  QZSDK::adMechanisms.rewarded = [](QZSDK& sdk) -> IRewardedMechanism* {
    auto* m =
        sdk.world().CreateObject(RewardedMechanism::kObjectName, &sdk.transform())->AddComponent<RewardedMechanism>();
    m->Initialize();
    return m;
  };
  // Unlike the two factories above, this one returns the component without an Initialize() call.
  QZSDK::adMechanisms.banner = [](QZSDK& sdk) -> IBannerMechanism* {
    return sdk.world().CreateObject(BannerMechanism::kObjectName, &sdk.transform())->AddComponent<BannerMechanism>();
  };
}

void RegisterSdkParts() {
  Vantor::Core::RegisterService<VQSDK::FirebaseCrashlytics::Android::AndroidFirebaseCrashlyticsService,
                                Vantor::Native::IFirebaseCrashlyticsService>(
      VQSDK::FirebaseCrashlytics::Android::AndroidFirebaseCrashlyticsService::TypeName);
  Vantor::Core::RegisterService<FirebaseMessagingService, Vantor::Native::IFirebaseMessagingService>(
      FirebaseMessagingService::TypeName);
  InstallSdkFactories();
}

// The parts come first, since the snapshot and the steps work on what the factories later build.
// The step handlers check their input themselves, because a scenario is free-form JSON.
void RegisterSdkModule(Platform::Host& host) {
  RegisterSdkParts();
  host.AddSnapshot("sdk", Snapshot);
  InstallAdsOverlay();
  host.scenario().Register("send_event", "send an analytics event {\"name\", \"parameters\": {...}}",
                           [](const json& step) {
                             if (!step.contains("name") || !step["name"].is_string())
                               throw std::invalid_argument("needs a text 'name'");
                             // Parameters are gathered completely before the event is sent, so a
                             // malformed step sends nothing.
                             QZSDK::Parameters p;
                             if (step.contains("parameters")) {
                               if (!step["parameters"].is_object())
                                 throw std::invalid_argument("'parameters' must be an object");
                               for (auto& [k, v] : step["parameters"].items()) {
                                 // The integer test must stand before is_number(), which is true
                                 // for integers as well: 3 is sent as int64_t and 3.0 as double.
                                 // Null, arrays and nested objects match no branch and are left
                                 // out of the event without an error.
                                 if (v.is_string())
                                   p[k] = v.get<std::string>();
                                 else if (v.is_boolean())
                                   p[k] = v.get<bool>();
                                 else if (v.is_number_integer())
                                   p[k] = v.get<int64_t>();
                                 else if (v.is_number())
                                   p[k] = v.get<double>();
                               }
                             }
                             QZSDK::SendEvent(step["name"].get<std::string>(), p);
                           });
  host.scenario().Register(
      "mediation_show",
      "show an ad straight through the mediation adapter: {\"kind\": rewarded|interstitial|banner|hide_banner, "
      "\"placement\"}",
      [](const json& step) {
        // A missing kind becomes an empty string and is refused by the last branch below; a
        // missing placement gets the step's own name.
        std::string kind = step.value("kind", "");
        std::string placement = step.value("placement", "mediation_show");
        AppLovinProvider* adapter = Adapter();
        if (!adapter) throw std::invalid_argument("the mediation adapter does not exist yet (ads not initialised)");
        // Written before the show call, because showing an ad can change what is loaded. Readiness
        // is only recorded and does not decide whether the show is tried, so a scenario can also
        // exercise a show with nothing loaded.
        Platform::EventsFile::Write("mediation_show",
                                    {{"kind", kind},
                                     {"placement", placement},
                                     {"rewardedLoaded", adapter->IsVideoAvailable(placement)},
                                     {"interstitialLoaded", adapter->IsInterstitialReady(placement)}});
        if (kind == "rewarded")
          adapter->ShowVideo(placement);
        else if (kind == "interstitial")
          adapter->ShowAdWithLocation(placement);
        else if (kind == "banner")
          adapter->ShowBanner();
        else if (kind == "hide_banner")
          adapter->HideBanner();
        else
          throw std::invalid_argument("'kind' must be rewarded, interstitial, banner or hide_banner");
      });
  host.scenario().Register(
      "ad_next",
      "script how the next ad of a kind ends, whichever source serves it: {\"kind\": rewarded|interstitial, "
      "\"outcome\": rewarded|failed|unavailable, \"delay\"?: seconds on screen} (unavailable: the mediation network "
      "has none until the next ad_next of that kind)",
      [](const json& step) {
        std::string kind = step.value("kind", "");
        if (kind != "rewarded" && kind != "interstitial")
          throw std::invalid_argument("ad_next needs 'kind': \"rewarded\" or \"interstitial\"");
        // A missing outcome and one that is not text both become an empty string, so they end in
        // the same error as an unknown word.
        std::string outcome = step.contains("outcome") && step["outcome"].is_string() ? step["outcome"] : "";
        NextAdOutcome o;
        if (outcome == "rewarded")
          o = NextAdOutcome::Rewarded;
        else if (outcome == "failed")
          o = NextAdOutcome::Failed;
        else if (outcome == "unavailable")
          o = NextAdOutcome::Unavailable;
        else
          throw std::invalid_argument("ad_next needs 'outcome': \"rewarded\", \"failed\" or \"unavailable\"");
        // Stays -1 only when the step gives no delay, which leaves the time on screen to the ad's
        // source. A scenario cannot pass a negative value itself, since the check below refuses
        // it.
        double delay = -1;
        if (step.contains("delay")) {
          // Written as !(x >= 0) so that NaN would be refused too, which x < 0 would let through.
          // Both ends are allowed: 0 and 3600 pass, 3600.5 does not.
          if (!step["delay"].is_number() || !(step["delay"].get<double>() >= 0) || step["delay"].get<double>() > 3600)
            throw std::invalid_argument("ad_next: 'delay' must be seconds from 0 to 3600");
          delay = step["delay"].get<double>();
        }
        // All checks have passed by now, so a refused step neither changes the script nor leaves
        // an event.
        ScriptNextAd(kind == "rewarded", o, delay);
        Platform::EventsFile::Write("ad_next", {{"kind", kind}, {"outcome", outcome}, {"delay", delay}});
      });
  host.scenario().Register("deep_link", "a deep link opens the app: {\"data\"}", [](const json& step) {
    if (!step.contains("data") || !step["data"].is_string()) throw std::invalid_argument("needs a text 'data'");
    Platform::StandIns::AttributionSdk::OpenDeepLink(step["data"].get<std::string>());
  });
}

}  // namespace Mireo::VidavIzudid
