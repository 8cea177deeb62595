#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/runtime/World.h"
#include "sdk/facade/FirebaseRemoteConfig.h"
#include "sdk/facade/QZSDK.h"

namespace Mireo::VidavIzudid::Test {

namespace fs = std::filesystem;

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() : eventsPath(fs::temp_directory_path() / ("nubra-sdk-" + std::to_string(::getpid()) + ".jsonl")) {
    QZSDK::ResetStaticState();
    Platform::RemoteConfigStandIn::Reset();
    world = std::make_unique<Platform::World>();
    world->MakeCurrent();
    Platform::EventsFile::Open(eventsPath);
  }
  ~SdkTest() override {
    Platform::EventsFile::Close();
    world.reset();
    QZSDK::ResetStaticState();
    Platform::RemoteConfigStandIn::Reset();
    fs::remove(eventsPath);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(1.0f / 60.0f);
  }
  std::vector<nlohmann::json> Events(const std::string& type) {
    Platform::EventsFile::Close();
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

  fs::path eventsPath;
  std::unique_ptr<Platform::World> world;
};

}  // namespace Mireo::VidavIzudid::Test
