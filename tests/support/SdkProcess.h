#pragma once
// The SDK's process state for tests: every stand-in, the Java bridge, the service host
// and the SDK's statics back to a fresh process, and a service host whose consent
// service answers what the test says.
#include <map>
#include <memory>
#include <vector>

#include "framework/consent/ConsentTypes.h"
#include "framework/core/Core.h"
#include "framework/core/ThreadUtility.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/runtime/World.h"
#include "platform/sdks/settings/SdkStandIns.h"
#include "sdk/facade/QZSDK.h"
#include "sdk/module/SdkModule.h"

namespace Testing {

using Vantor::Privacy::ConsentStatus;
using Vantor::Privacy::ConsentType;

// A consent service whose statuses the test sets; every real change is announced, as the
// framework's service does after the user answered.
class TestConsentService : public Vantor::CoreService, public Vantor::Privacy::IConsentService {
 public:
  ConsentStatus GetConsentStatus(ConsentType type) override {
    auto it = statuses.find(type);
    return it == statuses.end() ? ConsentStatus::Unknown : it->second;
  }
  void SetConsentStatus(ConsentType mask, ConsentStatus status) override {
    for (ConsentType t : Vantor::Privacy::kSingleConsentTypes)
      if (Vantor::Privacy::Contains(mask, t) && GetConsentStatus(t) != status) {
        statuses[t] = status;
        ConsentStatusChanged.Invoke(t, status);
      }
  }
  Vantor::Task<Vantor::Privacy::ConsentViewResult> AskForConsentAsync(ConsentType mask) override {
    asked.push_back(mask);
    return Vantor::Task<Vantor::Privacy::ConsentViewResult>::FromResult(
        Vantor::Privacy::ConsentViewResult(std::vector<Vantor::Privacy::ConsentState>{}));
  }
  Vantor::Task<Vantor::Privacy::ConsentViewResult> OpenConsentManagementAsync() override {
    return AskForConsentAsync(ConsentType::None);
  }
  std::map<ConsentType, ConsentStatus> statuses;
  std::vector<ConsentType> asked;
};

struct SdkProcess {
  static void Reset() {
    Mireo::VidavIzudid::QZSDK::ResetStaticState();
    Vantor::Core::Reset();
    Platform::JavaBridge::Reset();
    Platform::StandIns::SdkStandIns::ResetAll();
    Platform::StandIns::SdkStandIns::Install();
    Platform::RemoteConfigStandIn::Reset();
    Platform::RemoteConfigStandIn::Install();
    // The start sequence makes the adapter and the mechanisms through these, also when a
    // test starts the SDK before the service host.
    Mireo::VidavIzudid::InstallSdkFactories();
  }

  // The SDK's services and a consent service with `statuses`, started. Without a consent
  // service (`withConsent` false) the host starts with the SDK's services only.
  static std::shared_ptr<TestConsentService> StartHost(std::map<ConsentType, ConsentStatus> statuses,
                                                       bool withConsent = true) {
    auto consent = std::make_shared<TestConsentService>();
    consent->statuses = std::move(statuses);
    if (withConsent)
      Vantor::Core::RegisterService<TestConsentService, Vantor::Privacy::IConsentService>(
          "Testing.TestConsentService", {}, [consent] { return consent; });
    Mireo::VidavIzudid::RegisterSdkParts();
    Vantor::Core::Initialize();
    return consent;
  }

  static std::map<ConsentType, ConsentStatus> AllGranted() {
    std::map<ConsentType, ConsentStatus> s;
    for (ConsentType t : Vantor::Privacy::kSingleConsentTypes) s[t] = ConsentStatus::Granted;
    return s;
  }

  // One frame, after which native answers and worker results reach the main thread, as
  // the framework module arranges in the game.
  static void Step(Platform::World& world, float dt = 1.0f / 60.0f) {
    world.Step(dt);
    Platform::JavaBridge::DeliverPending(world);
    Vantor::ThreadUtility::InvokeAwaitingCallbacks();
  }
};

}  // namespace Testing
