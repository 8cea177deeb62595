#pragma once
// A fresh SDK process per test: its own data and persistent folders, the stand-ins at
// their defaults, an events file, and a world whose frame boundaries deliver native
// answers. The service host starts when the test says, with the consents it gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/World.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"
#include "tests/support/SdkProcess.h"

namespace Mireo::VidavIzudid::Test {

namespace fs = std::filesystem;
using Testing::ConsentStatus;
using Testing::ConsentType;

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() / ("nubra-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "resources" / "Android");
    fs::create_directories(dir / "save");
    eventsPath = dir / "events.jsonl";
    Platform::Paths::SetDataPath(dir / "data");
    Platform::Paths::SetPersistentDataPath(dir / "save");
    Platform::Preferences::Reload();
    Testing::SdkProcess::Reset();
    world = std::make_unique<Platform::World>();
    world->MakeCurrent();
    Platform::EventsFile::Open(eventsPath);
  }
  ~SdkTest() override {
    Platform::EventsFile::Close();
    world.reset();
    Testing::SdkProcess::Reset();
    fs::remove_all(dir);
  }
  // The service host with a consent service answering `statuses`.
  void StartHost(std::map<ConsentType, ConsentStatus> statuses = {}) {
    consent = Testing::SdkProcess::StartHost(std::move(statuses));
  }
  void StartHostGranted() { StartHost(Testing::SdkProcess::AllGranted()); }
  void AnswerConsent(ConsentType mask, ConsentStatus status) { consent->SetConsentStatus(mask, status); }
  // The local configuration as an XML property list of text values.
  void WriteConfiguration(const std::map<std::string, std::string>& values) {
    std::ofstream out(dir / "data" / "resources" / "Android" / "AndroidConfiguration.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (auto& [k, v] : values) out << "<key>" << k << "</key><string>" << v << "</string>";
    out << "</dict></plist>";
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Testing::SdkProcess::Step(*world);
  }
  void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  std::vector<nlohmann::json> Events(const std::string& type) {
    // Every line is flushed as it is written.
    std::vector<nlohmann::json> out;
    std::ifstream in(eventsPath);
    for (std::string line; std::getline(in, line);) {
      auto e = nlohmann::json::parse(line);
      if (e["type"] == type) out.push_back(e);
    }
    return out;
  }
  int ObjectsNamed(const std::string& name) {
    int n = 0;
    for (auto* o : world->persistentScene().rootObjects()) n += o->name() == name && !o->isDestroying() ? 1 : 0;
    return n;
  }

  fs::path dir;
  fs::path eventsPath;
  std::unique_ptr<Platform::World> world;
  std::shared_ptr<Testing::TestConsentService> consent;
};

}  // namespace Mireo::VidavIzudid::Test
