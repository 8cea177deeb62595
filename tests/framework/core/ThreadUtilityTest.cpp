/*
 * Checks the queue that carries callbacks from other threads to the one that dispatches them. The
 * tests queue lambdas, some of them from workers, call the dispatch by hand in place of a host's
 * frame loop, and look at what ran, where and in which order. The queue, the recorded main thread
 * and the console history are static state shared between tests, so the fixture clears them around
 * each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/core/ThreadUtility.h"
#include "platform/runtime/Console.h"

using namespace Vantor;

namespace {

class ThreadUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThreadUtility::ClearAwaitingCallbacks();
    Platform::Console::SetEchoToStderr(false);
    Platform::Console::ClearHistory();
  }
  void TearDown() override {
    ThreadUtility::ClearAwaitingCallbacks();
    ThreadUtility::ResetMainThread();
    Platform::Console::SetEchoToStderr(true);
  }
};

TEST_F(ThreadUtilityTest, WorkerCallbacksRunInQueueOrderOnTheDispatchingThread) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      ThreadUtility::ExecuteOnMainThread([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  // The vectors need no lock: the worker only queues, and they are filled by the dispatch on this
  // thread after the join.
  EXPECT_TRUE(order.empty());
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(ThreadUtility::WasDispatched());
}

TEST_F(ThreadUtilityTest, MainThreadCallsAlsoWaitAndLateQueuesRunNextTime) {
  std::vector<std::string> log;
  ThreadUtility::ExecuteOnMainThread([&] {
    log.push_back("first");
    // Queued while the first dispatch is running, so it must stay for the second one. Otherwise a
    // callback that requeues itself could keep a single dispatch from ending.
    ThreadUtility::ExecuteOnMainThread([&] { log.push_back("queued during dispatch"); });
  });
  ThreadUtility::ExecuteOnMainThread({});  // ignored
  EXPECT_TRUE(log.empty());
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "queued during dispatch"}));
}

TEST_F(ThreadUtilityTest, ThrowingCallbackIsLoggedAndTheOthersRun) {
  int ran = 0;
  ThreadUtility::ExecuteOnMainThread([&] { ++ran; });
  ThreadUtility::ExecuteOnMainThread([] { throw std::runtime_error("download handler broke"); });
  ThreadUtility::ExecuteOnMainThread([&] { ++ran; });
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(ran, 2);
  auto history = Platform::Console::History();
  // Exactly one entry: the exception is logged once and the two callbacks around it log nothing.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].severity, Platform::LogSeverity::Error);
  EXPECT_NE(history[0].text.find("download handler broke"), std::string::npos);
}

TEST_F(ThreadUtilityTest, ManyWritersLoseNothing) {
  std::atomic<int> ran{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) ThreadUtility::ExecuteOnMainThread([&] { ++ran; });
    });
  int dispatches = 0;
  // Dispatching overlaps with the writers. The target is 4 threads times 500 callbacks, 2000; the
  // cap on dispatches turns a lost callback into a failed test instead of an endless loop.
  while (ran < 2000 && dispatches < 100000) {
    ThreadUtility::InvokeAwaitingCallbacks();
    ++dispatches;
    if (ran < 2000) std::this_thread::yield();
  }
  for (auto& w : writers) w.join();
  // If the loop stopped at its cap, writers may have queued more before they were joined; this
  // collects the rest.
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(ran.load(), 2000);
}

// Runs without the fixture, so it depends on other tests leaving no main thread recorded.
TEST(ThreadUtilityMainThread, UnrecordedIdMatchesNoThread) { EXPECT_FALSE(ThreadUtility::IsMainThread()); }

TEST_F(ThreadUtilityTest, RecordedMainThreadRunsItsOwnCallsAtOnce) {
  const std::string warning =
      "ThreadUtility dispatcher has never been called. InvokeAwaitingCallbacks must be run every frame by the host "
      "service.";
  // Earlier tests may already have dispatched; the warning expected below needs this reset to
  // clear that state as well.
  ThreadUtility::ResetMainThread();
  ThreadUtility::SetMainThreadId();
  EXPECT_TRUE(ThreadUtility::IsMainThread());
  std::vector<std::string> log;
  std::thread worker([&] {
    EXPECT_FALSE(ThreadUtility::IsMainThread());
    ThreadUtility::ExecuteOnMainThread([&] { log.push_back("from worker"); });
  });
  worker.join();
  ThreadUtility::ExecuteOnMainThread([&] { log.push_back("inline"); });
  EXPECT_EQ(log, (std::vector<std::string>{"inline"}));
  // Before the first dispatch the main thread is warned that nobody runs the queue.
  EXPECT_TRUE(Platform::Console::Contains(warning));
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(log, (std::vector<std::string>{"inline", "from worker"}));
  // Drops the warning from above so that the size check counts just what the next call logs.
  Platform::Console::ClearHistory();
  ThreadUtility::ExecuteOnMainThread([] { throw std::runtime_error("inline handler broke"); });
  auto history = Platform::Console::History();
  ASSERT_EQ(history.size(), 1u);  // no warning once dispatched; the failure is logged
  EXPECT_EQ(history[0].severity, Platform::LogSeverity::Error);
  EXPECT_NE(history[0].text.find("inline handler broke"), std::string::npos);
  ThreadUtility::ResetMainThread();
  EXPECT_FALSE(ThreadUtility::IsMainThread());
}

}  // namespace
