/*
 * Connects the application core to the host. The boot hook loads the configuration and the
 * catalogue, checks one against the other and hands both to ApplicationManager, which must happen
 * before a root is created, since a root copies them at that moment. The scenario steps change
 * balances through the same static methods as the game, and the snapshot reads the root's state
 * without changing it. The boot scene's waiting routine is defined here too.
 */
#include "app/core/AppModule.h"

#include <limits>
#include <stdexcept>

#include "app/core/ApplicationManager.h"
#include "app/core/BootSceneFlow.h"
#include "app/core/BuildInfo.h"
#include "app/core/DesignerData.h"
#include "app/utility/DelayedActionManager.h"
#include "platform/clock/UtcClock.h"
#include "platform/host/Host.h"
#include "platform/io/Paths.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using nlohmann::json;

// The root is looked up again at each check, so a root that does not exist yet just keeps the
// routine waiting. m_nextScene is a string, which selects the LoadScene overload that takes a
// scene name.
Platform::Routine BootSceneFlow::Run() {
  co_await Platform::Wait::Until([] {
    auto* root = ApplicationManager::singleton.get();
    return root && root->loadSequenceDone();
  });
  ApplicationManager::LoadScene(m_nextScene);
}

namespace {
// The JSON library stores a parsed whole number without a minus sign as unsigned, so 5 passes
// while -5, 5.0 and "5" are refused, as is a missing member.
uint64_t Amount(const json& step) {
  if (!step.contains("amount") || !step["amount"].is_number_unsigned())
    throw std::invalid_argument("needs a whole non-negative 'amount'");
  return step["amount"].get<uint64_t>();
}

json Snapshot() {
  auto* root = ApplicationManager::singleton.get();
  json s = {{"root", root != nullptr}};
  // Without a root the snapshot holds "root": false and nothing else, so readers must test that
  // member first.
  if (!root) return s;
  GameDatas& d = root->m_gameDatas;
  s["configInitialized"] = root->m_gameConfig.isInitialized;
  s["loadSequenceDone"] = root->loadSequenceDone();
  s["utcInitialized"] = ApplicationManager::utcInitialized;
  s["utcLaunchTime"] = ApplicationManager::utcLaunchTime;
  s["utcTime"] = ApplicationManager::utcTime();
  s["culture"] = ApplicationManager::currentCulture ? ApplicationManager::currentCulture->name : "";
  // The same test as in OnFrame: zero or less means that no save is waiting.
  s["pendingSave"] = ApplicationManager::m_timeBeforeSave > 0;
  s["dirty"] = d.dirty;
  s["fileWrites"] = d.writeCount();
  // Parsed back from text so that the saved data nests as an object instead of one quoted string.
  s["saved"] = json::parse(d.ToJsonText());
  const auto& p = d.playerPrefDatas();
  s["settings"] = {{"soundActive", p.soundActive},
                   {"vibrationActive", p.vibrationActive},
                   {"sfxVolume", p.sfxVolume},
                   {"musicVolume", p.musicVolume},
                   {"firstTimeOEPopup", p.firstTimeOEPopup}};
  // Counters are read directly; asking CanWatchInterstitial instead would raise the counter and
  // could use up the skip flag.
  s["ads"] = {{"interstitialCounter", ApplicationManager::interstitialCounter},
              {"timeSinceLastInterstitial", ApplicationManager::timeSinceLastInterstitial},
              {"rewardedAvailable", root->lastRewardedVideoAvailable},
              {"useInterstitial", root->m_gameConfig.ads.useInterstitial},
              {"useBanner", root->m_gameConfig.ads.useBanner},
              {"reviewMode", root->m_gameConfig.ads.reviewMode},
              {"delayBetweenInterstitials", root->m_gameConfig.ads.delayBetweenInterstitials},
              {"intervalBetweenInterstitials", root->m_gameConfig.ads.intervalBetweenInterstitials}};
  return s;
}
}  // namespace

void RegisterAppModule(Platform::Host& host) {
  host.types().Register<ApplicationManager>("ApplicationManager");
  host.types().Register<ASceneManager>("SceneManager");
  host.types().Register<BootSceneFlow>("BootSceneFlow").Field("m_nextScene", &BootSceneFlow::m_nextScene);
  host.types().Register<DelayedActionManager>("DelayedActionManager");

  host.options().Add("--build-version", "V", "the running build's version (review builds compare it)",
                     [](const std::string& v) {
                       // Only an empty value is refused; the format of any other text is not
                       // checked.
                       if (v.empty()) throw std::invalid_argument("expected a version like 1.0.0, got ''");
                       BuildInfo::SetVersion(v);
                     });

  host.onBoot.Subscribe([&host] {
    auto folder = Platform::Paths::dataPath() / "app";
    GameConfigData config = LoadGameConfig(folder / "config.json");
    GameAssets assets =
        LoadGameAssets(folder / "catalogue.json", [&host](const std::string& id) { return host.templates().Has(id); });
    // Runs before SetDesignerData, so data that fails any check throws and is never handed to a
    // root.
    CheckConfigAgainstCatalogue(config, assets, (folder / "config.json").string());
    ApplicationManager::SetDesignerData(config, assets);
  });

  auto& a = host.scenario();
  // The amount is validated first, so a bad step throws before the balance, the save countdown or
  // the listeners are touched.
  a.Register("add_soft_currency", "add {\"amount\"} to the money balance",
             [](const json& s) { ApplicationManager::AddSoftCurrency(Amount(s)); });
  a.Register("remove_soft_currency", "remove {\"amount\"} from the money balance (not below zero)",
             [](const json& s) { ApplicationManager::RemoveSoftCurrency(Amount(s)); });
  a.Register("add_hard_currency", "add {\"amount\"} to the second currency",
             [](const json& s) { ApplicationManager::AddHardCurrency(Amount(s)); });
  a.Register("remove_hard_currency", "remove {\"amount\"} from the second currency (not below zero)",
             [](const json& s) { ApplicationManager::RemoveHardCurrency(Amount(s)); });
  host.AddSnapshot("app", Snapshot);
}

}  // namespace Nubra
