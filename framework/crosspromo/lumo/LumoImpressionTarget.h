#pragma once
// Reports displays of ads that have no tracking URL of their own to the ad server's
// "api/event", unless the user denied analytics. The identifier sent is the one in force
// at send time: the device's when its consent is granted, else the zero identifier.
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/lumo/LumoConfigNode.h"
#include "framework/crosspromo/lumo/LumoWire.h"
#include "platform/runtime/Event.h"

namespace Vantor::Privacy {
class IConsentService;
}

namespace Vantor::CrossPromo::Lumo {

class LumoImpressionTarget : public IImpressionTarget, public std::enable_shared_from_this<LumoImpressionTarget> {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.Lumo.LumoImpressionTarget";
  static constexpr const char* DefaultIdfa = kZeroIdfa;

  int Priority() const override { return -10; }
  void Initialize() override;
  void Deinitialize() override;
  Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) override;

  const std::string& idfa() const { return m_idfa; }
  // "default" (embedded square), "banner", "interstitial" or "rewarded".
  static std::string PlacementName(AdUnit unit);

 private:
  void RequestIdentifier();

  std::shared_ptr<const LumoConfigNode> m_configNode;
  std::string m_idfa = kZeroIdfa;
  std::optional<std::string> m_idfv;
  std::string m_appId;
  uint64_t m_generation = 0;
  std::shared_ptr<Privacy::IConsentService> m_consent;
  Platform::ScopedSubscription m_consentSubscription;
};

}  // namespace Vantor::CrossPromo::Lumo
