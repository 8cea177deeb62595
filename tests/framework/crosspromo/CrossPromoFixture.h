#pragma once
// A fresh process for the cross-promotion module: its own persistent folder, a current
// world whose frames deliver native messages and main-thread callbacks, the service host
// with the asset and cross-promotion services and a scripted consent service, and the
// local ad server on a loopback port.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "platform/runtime/World.h"
#include "tools/adserver/AdServer.h"

namespace CrossPromoTests {

using namespace Vantor;
using namespace Vantor::CrossPromo;
using nlohmann::json;
using Privacy::ConsentStatus;
using Privacy::ConsentType;

// The consent answers a test sets; changes are announced like the real service does.
class ScriptedConsent : public CoreService, public Privacy::IConsentService {
 public:
  ConsentStatus GetConsentStatus(ConsentType type) override;
  void SetConsentStatus(ConsentType mask, ConsentStatus status) override;
  Task<Privacy::ConsentViewResult> AskForConsentAsync(ConsentType) override;
  Task<Privacy::ConsentViewResult> OpenConsentManagementAsync() override;
  // Sets and raises ConsentStatusChanged.
  void Change(ConsentType type, ConsentStatus status);
  std::map<ConsentType, ConsentStatus> statuses;
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The framework configuration with the server's URL, merged with `overrides` per node.
  json Config(const json& overrides = json::object()) const;
  // Starts the host: consent (with these statuses), assets and cross-promotion.
  void Start(ConsentStatus advertisingIdentifier = ConsentStatus::Granted,
             ConsentStatus analytics = ConsentStatus::Granted, const json& config = json());
  void Frames(int n = 1);
  // Steps frames (with a short real pause each) until `done` holds; false after `limit` s.
  bool FramesUntil(const std::function<bool()>& done, double limit = 20.0);
  // Until the queue request and every prewarm download have ended.
  bool Settle(double limit = 20.0);
  std::shared_ptr<CrossPromoService> service() const { return Core::GetService<CrossPromoService>(); }
  std::shared_ptr<ScriptedConsent> consent() const { return Core::GetService<ScriptedConsent>(); }
  size_t LogCount(std::string_view fragment) const;
  bool Logged(std::string_view fragment) const;
  AdServer::Stats stats() const { return server->stats(); }

  std::filesystem::path dir;
  std::unique_ptr<Platform::World> world;
  std::unique_ptr<AdServer::Server> server;
};

// The repository's demo catalogue and media.
std::filesystem::path DemoData();

}  // namespace CrossPromoTests
