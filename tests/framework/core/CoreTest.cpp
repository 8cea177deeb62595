/*
 * Checks the life of the Core service host: registering, starting, failing, stopping and
 * restarting. Two test services write their calls to a journal, and the fixture subscribes to the
 * host's signals and writes those to the same journal, so one list shows the order across both.
 * Core is static, so it is reset around each test. The mode of a service has to be set before
 * Core::Initialize, because the service reads it while it starts.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "platform/runtime/Console.h"

using namespace Vantor;
using nlohmann::json;

namespace {

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};

// Points at the journal of the running fixture and is null between tests, which is why the
// services check it before writing.
std::vector<std::string>* g_journal = nullptr;
enum Mode { Ok, Throws, Unfinished };

// A service whose initialisation succeeds, throws, or stays unfinished.
template <int N>
class TestService : public CoreService, public IGreeter {
 public:
  // Static, so a test can choose the behaviour before the host has created an instance. First and
  // Second are separate classes and each has its own mode.
  static inline Mode mode = Ok;
  void Initialize() override {
    if (g_journal) g_journal->push_back("init " + std::to_string(N));
    if (mode == Throws) throw std::runtime_error("service " + std::to_string(N) + " broke");
    // The base call is what marks the service as initialised. In Unfinished mode the method
    // returns normally without it, and the host has to treat that as a failure too.
    if (mode == Ok) CoreService::Initialize();
  }
  void Deinitialize() override {
    if (g_journal) g_journal->push_back("deinit " + std::to_string(N));
    CoreService::Deinitialize();
  }
  std::string Greet() const override { return "service " + std::to_string(N); }
};
using First = TestService<1>;
using Second = TestService<2>;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before the subscriptions, so signals from tearing down earlier state do not
    // reach the new journal.
    Core::Reset();
    First::mode = Second::mode = Ok;
    g_journal = &journal;
    Platform::Console::SetEchoToStderr(false);
    Platform::Console::ClearHistory();
    subscriptions.push_back(Platform::Listen(Core::WillInitialize, [this] { journal.push_back("WillInitialize"); }));
    // Stores what IsInitializing says at the moment of the signal. "Succeeded done" therefore
    // proves that the flag was cleared before listeners were called.
    subscriptions.push_back(Platform::Listen(Core::InitializationSucceeded, [this] {
      journal.push_back(std::string("Succeeded ") + (Core::IsInitializing() ? "initializing" : "done"));
    }));
    subscriptions.push_back(Platform::Listen(Core::InitializationFailed, [this] { journal.push_back("Failed"); }));
    subscriptions.push_back(
        Platform::Listen(Core::WillDeinitialize, [this] { journal.push_back("WillDeinitialize"); }));
    subscriptions.push_back(Platform::Listen(Core::Deinitialized, [this] { journal.push_back("Deinitialized"); }));
  }
  void TearDown() override {
    // Subscriptions end first, so the reset does not call lambdas of a fixture on its way out. The
    // journal pointer is cleared only after the reset, since services may still write to it while
    // they are stopped.
    subscriptions.clear();
    Core::Reset();
    g_journal = nullptr;
    Platform::Console::SetEchoToStderr(true);
  }
  std::vector<std::string> journal;
  std::vector<Platform::ScopedSubscription> subscriptions;
};

TEST_F(CoreTest, ServicesStartInOrderAndAreFoundByInterfaceAndClass) {
  // Second implements IGreeter too but is registered without it, so a lookup by the interface
  // gives First.
  Core::RegisterService<First, IGreeter>("Tests.First");
  Core::RegisterService<Second>("Tests.Second");
  // Registering alone makes nothing available; services can be found only after the start.
  EXPECT_EQ(Core::GetService<IGreeter>(), nullptr);
  bool result = false;
  Core::Initialize([&](bool ok) { result = ok; });
  EXPECT_TRUE(result);
  EXPECT_TRUE(Core::IsInitialized());
  EXPECT_EQ(journal, (std::vector<std::string>{"WillInitialize", "init 1", "init 2", "Succeeded done"}));
  ASSERT_NE(Core::GetService<IGreeter>(), nullptr);
  EXPECT_EQ(Core::GetService<IGreeter>()->Greet(), "service 1");
  EXPECT_EQ(Core::GetService<Second>()->Greet(), "service 2");
  EXPECT_EQ(Core::GetService<CoreTest>(), nullptr);

  journal.clear();
  Core::Deinitialize();
  // Services stop in the reverse of their starting order, so a later one can still use an earlier
  // one while it stops.
  EXPECT_EQ(journal, (std::vector<std::string>{"WillDeinitialize", "deinit 2", "deinit 1", "Deinitialized"}));
  EXPECT_FALSE(Core::IsInitialized());
  EXPECT_EQ(Core::GetService<IGreeter>(), nullptr);
}

TEST_F(CoreTest, FailurePolicy) {
  struct Case {
    const char* name;
    int mode;  // of the second service
    bool failsHost;
    const char* ignored;
    bool hostInitialized;
  } cases[] = {
      {"fine", Ok, true, "", true},
      {"throws, not fatal", Throws, false, "", true},
      {"unfinished, not fatal", Unfinished, false, "", true},
      {"throws, fatal", Throws, true, "", false},
      {"unfinished, fatal", Unfinished, true, "", false},
      {"fatal but ignored by full name", Throws, true, "Tests.Second", true},
      {"fatal but ignored by short name", Throws, true, "Second", true},
  };
  for (auto& c : cases) {
    Core::Reset();
    Core::Config().Load(
        json{{"core_servicesFacade", {{"ignoredInitializationFailureTypes", json::array({c.ignored})}}}});
    Core::RegisterService<First, IGreeter>("Tests.First");
    Core::RegisterService<Second>("Tests.Second", {.FailCoreInitializationOnServiceInitializationFail = c.failsHost});
    Second::mode = Mode(c.mode);
    journal.clear();
    // Starts as the opposite of the expected value, so a callback that is never called fails the
    // check.
    bool result = !c.hostInitialized;
    Core::Initialize([&](bool ok) { result = ok; });
    EXPECT_EQ(result, c.hostInitialized) << c.name;
    EXPECT_EQ(Core::IsInitialized(), c.hostInitialized) << c.name;
    EXPECT_FALSE(Core::IsInitializing()) << c.name;
    // The failed service is unavailable even where the host itself starts, for example in "throws,
    // not fatal".
    EXPECT_EQ(Core::GetService<Second>() != nullptr, c.mode == Ok) << c.name;
    // A failed host leaves nothing running.
    EXPECT_EQ(Core::GetService<IGreeter>() != nullptr, c.hostInitialized) << c.name;
    EXPECT_EQ(journal.back(), c.hostInitialized ? "Succeeded done" : "Failed") << c.name;
    // The exception does not leave Core::Initialize; its text goes to the console. An unfinished
    // service has no such text to look for.
    if (c.mode == Throws) {
      EXPECT_TRUE(Platform::Console::Contains("service 2 broke")) << c.name;
    }
  }
}

TEST_F(CoreTest, AutomaticStartFollowsTheHostNodeOncePerProcess) {
  Core::RegisterService<First, IGreeter>("Tests.First");
  Core::Config().Load(json{{"core_servicesFacade", {{"initializeCoreAutomatically", false}}}});
  // This call uses up the single automatic attempt although the setting is off, so switching it on
  // afterwards has no effect.
  Core::TryInitializeAutomatically();
  EXPECT_FALSE(Core::IsInitialized());
  Core::Config().Load(json{{"core_servicesFacade", {{"initializeCoreAutomatically", true}}}});
  Core::TryInitializeAutomatically();
  EXPECT_FALSE(Core::IsInitialized());  // it already ran
}

TEST_F(CoreTest, ShutDownDropsInstancesWhenAsked) {
  Core::RegisterService<First, IGreeter>("Tests.First");
  Core::Initialize();
  auto before = Core::GetService<First>();
  Core::ShutDown(false);
  EXPECT_TRUE(Core::IsShuttingDown());
  Core::Initialize();
  // ShutDown(false) keeps the instances, and the next start uses the same object again. After
  // ShutDown(true) the start below creates a new one.
  EXPECT_EQ(Core::GetService<First>(), before);
  Core::ShutDown(true);
  Core::Initialize();
  EXPECT_NE(Core::GetService<First>(), before);
}

}  // namespace
