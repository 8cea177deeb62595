/*
 * Pins down how events behave when their subscriber list changes: between dispatches, in the
 * middle of one, in nested ones and from several threads. Handlers record their calls, and the
 * tests compare the record with the expected order. ScopedSubscription ties a handler to a scope,
 * and ConcurrentEvent is the variant used across threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/Event.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, SubscribersRunInOrderAndHandlesRemoveThem) {
  Event<int> e;
  std::vector<std::string> calls;
  auto a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  e.Invoke(1);
  e.Unsubscribe(a);
  e.Unsubscribe(a);  // twice is harmless
  e.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "b2"));
}

TEST(EventTest, EditsDuringADispatchAreSafe) {
  Event<> e;
  std::vector<std::string> calls;
  SubscriptionId late = 0, victim = 0;
  e.Subscribe([&] {
    calls.push_back("first");
    // The guard on late keeps the second dispatch from adding another handler.
    if (!late) late = e.Subscribe([&] { calls.push_back("added"); });
    e.Unsubscribe(victim);
  });
  // The first handler captured victim by reference, so it sees the id assigned here and removes
  // this handler before its turn.
  victim = e.Subscribe([&] { calls.push_back("victim"); });
  e.Subscribe([&] { calls.push_back("last"); });
  e.Invoke();
  // Added: from the next dispatch on. Removed: not called again, not even in this one.
  EXPECT_THAT(calls, ElementsAre("first", "last"));
  calls.clear();
  e.Invoke();
  EXPECT_THAT(calls, ElementsAre("first", "last", "added"));
}

TEST(EventTest, ARecursiveDispatchSeesTheSameList) {
  Event<int> e;
  std::vector<int> seen;
  e.Subscribe([&](int depth) {
    seen.push_back(depth);
    // The bound ends the recursion after depths 0, 1 and 2.
    if (depth < 2) e.Invoke(depth + 1);
  });
  e.Invoke(0);
  EXPECT_THAT(seen, ElementsAre(0, 1, 2));
}

TEST(EventTest, ScopedSubscriptionsLeaveWithTheirOwner) {
  Event<> e;
  int n = 0;
  {
    ScopedSubscription s = Listen(e, [&] { ++n; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(e.Empty());
}

TEST(EventTest, ConcurrentEventsTakeSubscriptionsFromManyThreads) {
  ConcurrentEvent<> e;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each thread's own handler is subscribed during its 200 dispatches, giving at least 4 x 200
      // = 800 calls; handlers of other threads may add more.
      for (int i = 0; i < 200; ++i) {
        auto id = e.Subscribe([&] { ++calls; });
        e.Invoke();
        e.Unsubscribe(id);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.SubscriberCount(), 0u);
  EXPECT_GE(calls.load(), 800);
}

}  // namespace
}  // namespace Platform
