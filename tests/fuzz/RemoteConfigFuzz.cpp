// Remote configuration values as the back end delivers them (the JSON receiver of the
// remote-configuration module), then read by the game configuration's overrides: a
// malformed answer is a failed fetch, and no value can take the configuration out of range.
#include <cstdint>
#include <string>

#include "app/core/GameConfig.h"
#include "platform/runtime/World.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "tests/fuzz/FuzzCheck.h"

using Mireo::VidavIzudid::FirebaseRemoteConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  FirebaseRemoteConfig::ResetStaticState();
  {
    Platform::World world;
    auto* module = world.CreateObject(FirebaseRemoteConfig::kObjectName)->AddComponent<FirebaseRemoteConfig>();
    module->OnNativeMessage("ConfigJsonReceiver", text);
    FUZZ_CHECK(FirebaseRemoteConfig::firebaseConfigFetched, "every answer ends the first fetch");

    Nubra::GameConfig config;
    config.Inititialize();
    FUZZ_CHECK(config.isInitialized, "the configuration initialises on the fetch outcome");
    if (!FirebaseRemoteConfig::firebaseConfigReady)
      FUZZ_CHECK(config.ads.delayBetweenInterstitials == Nubra::GameConfig().ads.delayBetweenInterstitials,
                 "a failed fetch keeps the designer values");
  }
  FirebaseRemoteConfig::ResetStaticState();
  return 0;
}
