#pragma once
// A clean process-wide state for each test of the application core: its own save folder,
// preferences, UTC clock, reachability, remote-configuration answer and SDK, with a world
// stepped at a fixed 1/60 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/ApplicationManager.h"
#include "app/core/BuildInfo.h"
#include "platform/audio/AudioMixer.h"
#include "platform/clock/UtcClock.h"
#include "platform/io/Paths.h"
#include "platform/network/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "sdk/facade/QZSDK.h"
#include "tests/support/SdkProcess.h"

namespace Nubra::Test {

namespace fs = std::filesystem;

// 2026-06-15T12:00:00Z
constexpr double kJune15Noon = 1781524800.0;

// `startSdkHost`: the service host runs with the SDK's services and a consent service on
// which the player answered everything in an earlier run.
inline void ResetProcessState(bool startSdkHost = true) {
  ApplicationManager::ResetStaticState();
  Mireo::VidavIzudid::QZSDK::ResetStaticState();
  Platform::ProcessServices::ResetAll();  // the stand-ins, the UTC clock, input, ...
  Testing::SdkProcess::Reset();           // and the outside SDKs' bridge answers
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::ViaLocalAreaNetwork);
  Platform::AudioMixer::Main().Reset();
  BuildInfo::SetVersion("1.0.0");
  ApplicationManager::SetDesignerData(GameConfigData{}, GameAssets{});
  if (startSdkHost) {
    // A later session: the first one's deep-link wait is over.
    Platform::Preferences::SetInt(Mireo::VidavIzudid::QZSDK::kFirstSessionKey, 0);
    Testing::SdkProcess::StartHost(Testing::SdkProcess::AllGranted());
  }
}

// A catalogue of three types with a few shop and reward contents.
inline GameAssets SmallCatalogue() {
  GameAssets a;
  auto info = [](UnlockableContentType t, std::vector<ClaimType> claims, int first, int classic) {
    UnlockableContentInfo i;
    i.unlockableContentType = t;
    i.firstBuyPrice = first;
    i.classicBuyPrice = classic;
    for (ClaimType c : claims) {
      UnlockableContent content;
      content.claimType = c;
      content.unlockableContentType = t;
      i.unlockableContentArray.push_back(content);
    }
    return i;
  };
  a.unlockableContentInfoArray.push_back(
      info(UnlockableContentType::CAR, {ClaimType::Shop, ClaimType::RV, ClaimType::Shop, ClaimType::Shop}, 100, 500));
  a.unlockableContentInfoArray.push_back(
      info(UnlockableContentType::TYPE2, {ClaimType::Shop, ClaimType::Shop, ClaimType::WinPanel}, 100, 300));
  a.unlockableContentInfoArray.push_back(
      info(UnlockableContentType::TYPE3, {ClaimType::Shop, ClaimType::Shop}, 50, 200));
  a.winPanelContents = {{1, 2}, {0, 1}};
  return a;
}

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() / ("nubra-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Platform::Paths::SetPersistentDataPath(dir);
    // Designer data comes from each test; the SDK finds no local configuration here.
    Platform::Paths::SetDataPath(dir / "data");
    Platform::Preferences::Reload();
    ResetProcessState();
    world = std::make_unique<Platform::World>();
    world->MakeCurrent();
    world->clock().fixedDeltaTime = 1.0f / 60.0f;
    Platform::Console::ClearHistory();
  }
  ~AppTest() override {
    world.reset();
    ResetProcessState(false);
    fs::remove_all(dir);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Testing::SdkProcess::Step(*world);
  }
  void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }

  // Places the root in the active scene, as the boot scene does.
  ApplicationManager* CreateRoot() {
    auto* o = world->CreateObject("ApplicationManager");
    return o->AddComponent<ApplicationManager>();
  }
  // A root that has finished its load sequence.
  ApplicationManager* Boot() {
    ApplicationManager* root = CreateRoot();
    for (int i = 0; i < 10 && !root->loadSequenceDone(); ++i) Step();
    EXPECT_TRUE(root->loadSequenceDone());
    return root;
  }

  fs::path SaveFile() const { return dir / "product.sav"; }

  fs::path dir;
  std::unique_ptr<Platform::World> world;
};

}  // namespace Nubra::Test
