/*
 * Lets a scenario request an ad through the running main scene and records the result in the
 * events file. Arguments are checked first, so a malformed step throws before the scene is looked
 * up or an event is written.
 */
#include "ui/module/AdSteps.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "ui/main/MainSceneManager.h"

namespace Nubra {

using nlohmann::json;

void RegisterAdSteps(Platform::Host& host) {
  host.scenario().Register(
      "ad_show",
      "ask for an ad as a screen does, through the main scene: {\"kind\": interstitial|rewarded, \"placement\"}",
      [&host](const json& step) {
        std::string kind = step.value("kind", "");
        if (kind != "interstitial" && kind != "rewarded")
          throw std::invalid_argument("'kind' must be interstitial or rewarded");
        if (!step.contains("placement") || !step["placement"].is_string() ||
            step["placement"].get<std::string>().empty())
          throw std::invalid_argument("needs a non-empty string 'placement'");
        std::string placement = step["placement"];
        auto* scene = host.world().FindObjectOfType<MainSceneManager>();
        if (!scene) throw std::invalid_argument("no main scene is running");
        // The result covers only the request. The callback keeps its own copy of the placement,
        // because it may run after this step has returned.
        bool accepted = kind == "interstitial"
                            ? scene->ShowInterstitial(placement)
                            : scene->ShowRewardedVideo(
                                  [placement](RewardedVideoEvent outcome) {
                                    // Any outcome other than Rewarded is written as Failed. If the
                                    // callback runs before the wrapper returns, this event
                                    // precedes ad_show.
                                    Platform::EventsFile::Write(
                                        "ad_reward",
                                        {{"placement", placement},
                                         {"outcome", outcome == RewardedVideoEvent::Rewarded ? "Rewarded" : "Failed"}});
                                  },
                                  placement);
        Platform::EventsFile::Write("ad_show", {{"kind", kind}, {"placement", placement}, {"accepted", accepted}});
      });
}

}  // namespace Nubra
