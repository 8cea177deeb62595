#pragma once
// The waterfall source of the publisher's ad server: once the advertising-identifier
// consent is known it asks "api/queue" once per start for the ads of every enabled unit
// (three attempts, 3 s apart; a 400 is never retried, a 204 ends quietly) and hands the
// converted lists to the unit controllers.
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/MainThreadDelay.h"
#include "framework/crosspromo/lumo/LumoConfigNode.h"
#include "framework/crosspromo/lumo/LumoWire.h"
#include "platform/runtime/Event.h"

namespace Platform {
struct HttpResult;
}
namespace Vantor::Privacy {
class IConsentService;
}

namespace Vantor::CrossPromo::Lumo {

class LumoWaterfallSource : public IWaterfallsSource, public std::enable_shared_from_this<LumoWaterfallSource> {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.Lumo.LumoWaterfallSource";
  static constexpr int kAttempts = 3;
  static constexpr double kRetryDelaySeconds = 3.0;

  void Initialize(AdControllerLookup getAdController) override;
  void Deinitialize() override;
  Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& promotedAppId, AdUnit adUnit,
                                                                   uint16_t fidelityType) override;

  // Builds the payload and sends it, unless the app id or every unit is missing.
  void QueryServiceForAds();

  const std::string& idfa() const { return m_idfa; }
  const std::string& appId() const { return m_appId; }
  // Attempts made by this start's query so far.
  int attempts() const { return m_attempt; }
  bool queried() const { return m_queried; }

 private:
  void ProcessConsent(int status);
  void RequestIdentifier();
  void SendAttempt();
  void OnAttemptDone(const Platform::HttpResult& result);
  void ProcessResponse(const std::string& body);
  void Deliver(AdUnit unit, const std::optional<std::vector<QueueResponseElement>>& list, const char* emptyWarning);

  AdControllerLookup m_getAdController;
  std::shared_ptr<const LumoConfigNode> m_configNode;
  std::string m_idfa = kZeroIdfa;
  std::optional<std::string> m_idfv;
  std::string m_appId;
  QueuePayload m_payload;
  std::string m_queueUrl;
  int m_attempt = 0;
  bool m_queried = false;
  // Bumped by Deinitialize: answers of an earlier start are dropped.
  uint64_t m_generation = 0;
  std::shared_ptr<Privacy::IConsentService> m_consent;
  Platform::ScopedSubscription m_consentSubscription;
  std::unique_ptr<DelayedCall> m_retryTimer;
};

// The address of `path` on the service URL, or none (with the reason logged) when the
// URL is not https, or plain http to a loopback address.
std::optional<std::string> ServiceEndpoint(const std::string& serviceUrl, const std::string& path);

}  // namespace Vantor::CrossPromo::Lumo
