#include <gtest/gtest.h>

#include "framework/core/Log.h"
#include "platform/runtime/Console.h"

using namespace Vantor;

namespace {

// Logs while the logger loads its configuration, as a loader reporting a bad node does.
class WarningLoader : public ILoggerOutputConfigLoader {
 public:
  static inline bool sawCreated = false;
  static inline bool sawConstructing = false;
  bool AutogenerateCategories() const override { return true; }
  std::shared_ptr<ILoggerOutputConfig> Load() override {
    sawCreated = Log::IsCreated();
    sawConstructing = Log::IsConstructing();
    Log::Warning("loader warning during construction");
    return nullptr;
  }
};

TEST(LogFront, WarningDuringConstructionReachesTheBuiltInOutput) {
  Platform::Console::SetEchoToStderr(false);
  LoggerOutputInitializer::RegisterLoader("Tests.WarningLoader", [] { return std::make_shared<WarningLoader>(); });
  ASSERT_FALSE(Log::IsCreated());
  Log::Info("first message");
  EXPECT_TRUE(WarningLoader::sawCreated);
  EXPECT_TRUE(WarningLoader::sawConstructing);
  EXPECT_FALSE(Log::IsConstructing());
  EXPECT_TRUE(Platform::Console::Contains("loader warning during construction"));
  EXPECT_TRUE(Platform::Console::Contains("first message"));
  EXPECT_EQ(&Log::logger(), &Log::logger());
  // The only loader that ran gave nothing and this one autogenerates, but autogeneration
  // counts only loaders that gave a configuration.
  EXPECT_FALSE(Log::AutogenerateCategories());
}

}  // namespace
