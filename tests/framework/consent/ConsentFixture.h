#pragma once
// A fresh process for the consent module: its own persistent folder, a current world that
// delivers native messages after every frame, the stand-ins reset, the host empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "framework/consent/ConsentService.h"
#include "platform/runtime/World.h"

namespace ConsentTests {

using namespace Vantor;
using namespace Vantor::Privacy;
using nlohmann::json;

// The shipped layout: the privacy view for four types, the identifier view for the fifth.
json StandardConsentNode();
json StandardConfig();

class ConsentFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the configuration and starts the host with the module's services.
  void Start(const json& config = StandardConfig());
  // A new process on the same disk: the host stopped, preferences read back from disk.
  void Restart(const json& config = StandardConfig());
  void Frames(int n = 1);
  void Settle();
  std::shared_ptr<ConsentService> service() const { return Core::GetService<ConsentService>(); }
  int StoredInt(const std::string& key) const;  // as on disk; -1 when absent
  size_t LogCount(std::string_view text) const;
  bool Logged(std::string_view fragment) const;

  std::filesystem::path dir;
  std::unique_ptr<Platform::World> world;
  std::vector<std::pair<ConsentType, ConsentStatus>> events;
  Platform::ScopedSubscription succeeded;
};

}  // namespace ConsentTests
