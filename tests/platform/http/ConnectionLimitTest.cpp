// Many transfers to one small server: connections per host are limited, and a transfer
// waiting for a connection is not timed out for inactivity.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/http/HttpClient.h"

using namespace std::chrono_literals;

TEST(HttpConnectionLimitTest, ManyTransfersToASmallServerAllComplete) {
  httplib::Server server;
  // The pool has one handler thread for each connection the client may open to a host, so handlers
  // overlap only as far as the client opens connections side by side.
  server.new_task_queue = [] { return new httplib::ThreadPool(Platform::HttpClient::kMaxConnectionsPerHost); };
  server.set_keep_alive_max_count(1);
  std::atomic<int> inHandler{0}, peak{0};
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    int now = ++inHandler;
    // A failed exchange reloads p with the current peak, so the loop ends once this count is
    // stored or another handler has stored one at least as high.
    for (int p = peak.load(); now > p && !peak.compare_exchange_weak(p, now);) {
    }
    std::this_thread::sleep_for(50ms);
    --inHandler;
    res.set_content("done", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  // Handler time adds up to 40 x 50 ms = 2 s, shared by the connections allowed at once, so late
  // transfers spend most of their life queued.
  constexpr int kTransfers = 40;
  Platform::HttpClient client;
  std::mutex mutex;
  std::condition_variable cv;
  int done = 0, ok = 0;
  for (int i = 0; i < kTransfers; ++i)
    client.Start({.url = "http://127.0.0.1:" + std::to_string(port) + "/slow", .inactivityTimeout = 300ms}, nullptr,
                 [&](Platform::HttpResult r) {
                   // Completions do not run on the test's thread, so the counters change only
                   // under the lock that the wait below holds when it reads them.
                   std::lock_guard lock(mutex);
                   ++done;
                   ok += r.ok() ? 1 : 0;
                   EXPECT_TRUE(r.ok()) << Platform::HttpErrorName(r.error) << ": " << r.message;
                   cv.notify_all();
                 });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 30s, [&] { return done == kTransfers; }));
  }
  EXPECT_EQ(ok, kTransfers) << "queued transfers waited for a connection without timing out";
  EXPECT_LE(peak.load(), Platform::HttpClient::kMaxConnectionsPerHost);
  // Stopping makes the listen call return; without it the join would wait forever.
  server.stop();
  serving.join();
}
