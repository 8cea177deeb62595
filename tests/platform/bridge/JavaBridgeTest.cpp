/*
 * Exercises the static bridge in both directions. Outgoing calls are matched to a scripted answer
 * by class and method name and are recorded in a bounded list. Incoming messages and posted
 * callbacks wait in a queue until DeliverPending runs, and each such pass stands for one frame
 * boundary. The bridge state is static and outlives a test, so the fixture resets it before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/BoundedRecord.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;

// Keeps each message as "method(argument)", so one vector comparison checks names, arguments and
// order together.
class Receiver : public Component, public NativeMessageReceiver {
 public:
  std::vector<std::string> got;
  void OnNativeMessage(const std::string& method, const std::string& argument) override {
    got.push_back(method + "(" + argument + ")");
  }
};

// Console echo is off during a test because a dropped message is expected output here; the history
// is cleared so that Contains finds only this test's lines.
class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JavaBridge::Reset();
    world.MakeCurrent();
    Console::SetEchoToStderr(false);
    Console::ClearHistory();
  }
  void TearDown() override {
    JavaBridge::Reset();
    Console::SetEchoToStderr(true);
  }
  World world;
};

TEST_F(JavaBridgeTest, CallsAreRecordedAndAnsweredAsScripted) {
  JavaBridge::SetReturn("java.util.Locale", "getDefault", JavaObject{77, "java.util.Locale"});
  // The handler sees the instance id of the object the call was made on, so "AT" comes back only
  // if id 77 from getDefault was carried through to getCountry.
  JavaBridge::SetHandler("java.util.Locale", "getCountry", [](const JavaCall& call) {
    return JavaValue{call.instance == 77 ? std::string("AT") : std::string("?")};
  });
  JavaValue locale = JavaBridge::CallStatic("java.util.Locale", "getDefault");
  ASSERT_TRUE(std::holds_alternative<JavaObject>(locale));
  JavaValue country = JavaBridge::Call(std::get<JavaObject>(locale), "getCountry");
  EXPECT_EQ(std::get<std::string>(country), "AT");
  // Without a handler: nothing back, but still recorded with its arguments.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      JavaBridge::CallStatic("com.example.Sdk", "start", {std::string("key"), true, int64_t{3}, 0.5})));
  JavaObject made = JavaBridge::NewObject("com.example.Proxy", {std::string("arg")});
  EXPECT_TRUE(made);
  EXPECT_EQ(made.className, "com.example.Proxy");

  auto calls = JavaBridge::Calls();
  // Two Locale calls, one start and one constructor; creating an object is recorded as a call to
  // "<init>".
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_TRUE(calls[0].isStatic());
  EXPECT_EQ(calls[1].instance, 77);
  EXPECT_EQ(calls[2].Text(0), "key");
  EXPECT_TRUE(calls[2].Bool(1));
  EXPECT_EQ(std::get<int64_t>(calls[2].args[2]), 3);
  EXPECT_EQ(calls[3].method, "<init>");
  EXPECT_EQ(JavaBridge::CallsTo("com.example.Sdk", "start").size(), 1u);
  // The cleared answer falls back to the empty value, like a method that was never scripted.
  JavaBridge::ClearHandler("java.util.Locale", "getDefault");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(JavaBridge::CallStatic("java.util.Locale", "getDefault")));
}

TEST_F(JavaBridgeTest, TheRecordOfCallsKeepsTheMostRecentOnesSoALongRunStaysBounded) {
  // An hour of play makes thousands of bridge calls; the record once grew with each.
  const int made = static_cast<int>(BoundedRecord<JavaCall>::kDefaultLimit) + 40;
  for (int i = 0; i < made; ++i) JavaBridge::CallStatic("com.example.Sdk", "tick", {int64_t{i}});
  auto calls = JavaBridge::Calls();
  ASSERT_EQ(calls.size(), BoundedRecord<JavaCall>::kDefaultLimit);
  // Ticks 0 to limit + 39 were made, so dropping the first 40 leaves tick 40 at the front.
  EXPECT_EQ(std::get<int64_t>(calls.front().args[0]), 40) << "the oldest ones go first";
  EXPECT_EQ(std::get<int64_t>(calls.back().args[0]), made - 1);
  JavaBridge::ClearCalls();
  JavaBridge::CallStatic("com.example.Sdk", "tick");
  EXPECT_EQ(JavaBridge::Calls().size(), 1u);
}

TEST_F(JavaBridgeTest, MessagesReachNamedObjectsAtFrameBoundaries) {
  auto* target = world.CreateObject("native_receiver");
  auto* receiver = target->AddComponent<Receiver>();
  JavaBridge::SendMessage("native_receiver", "Closed", "now");
  // The trailing 3 is a delay in passes: nothing arrives on the first or second DeliverPending,
  // and the message comes on the third.
  JavaBridge::SendMessage("native_receiver", "Later", "x", 3);
  JavaBridge::SendMessage("nobody_here", "Lost", "");
  EXPECT_TRUE(receiver->got.empty());  // never inside the call
  JavaBridge::DeliverPending(world);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"Closed(now)"}));
  // An unknown receiver costs a console line and the message is not kept for a later object.
  EXPECT_TRUE(Console::Contains("Native message 'Lost' to 'nobody_here' dropped: no such object"));
  JavaBridge::DeliverPending(world);
  EXPECT_EQ(receiver->got.size(), 1u);
  JavaBridge::DeliverPending(world);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"Closed(now)", "Later(x)"}));
  EXPECT_EQ(JavaBridge::PendingCount(), 0u);
}

TEST_F(JavaBridgeTest, CallbacksFromOtherThreadsRunOnTheDeliveringThreadInOrder) {
  std::vector<int> order;
  std::thread native([&] {
    for (int i = 0; i < 3; ++i)
      JavaBridge::Post([&order, i] {
        order.push_back(i);
        // Queued during delivery: waits for the next boundary.
        if (i == 0) JavaBridge::Post([&order] { order.push_back(10); });
      });
  });
  // Joining first guarantees that all three callbacks are queued before the single pass below. The
  // vector needs no lock, since the callbacks touch it on the delivering thread and not on the
  // posting one.
  native.join();
  JavaBridge::DeliverPending(world);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  JavaBridge::DeliverPending(world);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10}));
}

}  // namespace
