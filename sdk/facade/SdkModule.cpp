/*
 * Connects the SDK to the host: a snapshot of how far the start and the remote configuration have
 * come, and a scenario step that turns JSON into one analytics event. The snapshot reads the
 * static flags each time it is called, so it holds no state of its own. The step checks its input
 * first and throws std::invalid_argument before anything is sent.
 */
#include "sdk/facade/SdkModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/host/Host.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid {

void RegisterSdkModule(Platform::Host& host) {
  host.AddSnapshot("sdk", [] {
    // A destroyed SDK reports "started" as false even if initializationComplete is still set; the
    // raw flags beside it tell that case from a start that is not finished.
    return nlohmann::json{{"started", !QZSDK::wasDestroyed && QZSDK::initializationComplete},
                          {"initializationComplete", QZSDK::initializationComplete},
                          {"wasDestroyed", QZSDK::wasDestroyed},
                          {"remoteConfigFetched", FirebaseRemoteConfig::firebaseConfigFetched},
                          {"remoteConfigReady", FirebaseRemoteConfig::firebaseConfigReady}};
  });
  host.scenario().Register("send_event", "send an analytics event {\"name\", \"parameters\": {...}}",
                           [](const nlohmann::json& step) {
                             if (!step.contains("name") || !step["name"].is_string())
                               throw std::invalid_argument("needs a text 'name'");
                             QZSDK::Parameters p;
                             if (step.contains("parameters")) {
                               if (!step["parameters"].is_object())
                                 throw std::invalid_argument("'parameters' must be an object");
                               for (auto& [k, v] : step["parameters"].items()) {
                                 // The integer test must come before is_number(), which is true
                                 // for integers too: 3 is stored as int64_t, 3.5 as double. Null,
                                 // array and object values match no branch, so their keys are left
                                 // out without an error.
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
}

}  // namespace Mireo::VidavIzudid
