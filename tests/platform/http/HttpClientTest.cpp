/*
 * Runs the HTTP client against a loopback server and checks results, files on disk and the life of
 * the worker thread. A test registers handlers on the fixture's server and starts a request; the
 * worker then reports into an Outcome, whose mutex and condition variable hand the data back to
 * the waiting test thread. Most tests use Fetch, which starts a transfer and blocks until it
 * completes, while those about cancelling, shutdown and destruction call Start themselves.
 * Teardown first frees stalled handlers, then shuts the client down, then stops the server.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/io/AtomicFile.h"
#include "tests/platform/http/LocalServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Platform::HttpClient;
using Platform::HttpError;
using Platform::HttpProgress;
using Platform::HttpRequest;
using Platform::HttpResult;

namespace {

// Collects what a transfer reports, from the worker thread.
struct Outcome {
  // Guards the fields below while the worker may still write them; tests read them without it only
  // once the transfer has reported or its client is gone.
  std::mutex mutex;
  std::condition_variable cv;
  // Empty until the completion callback has run, which is what Wait() tests for.
  std::optional<HttpResult> result;
  int completions = 0;
  std::vector<HttpProgress> progress;
  std::thread::id completedOn;

  // The returned callback holds a pointer to this Outcome, so the Outcome must outlive the
  // transfer it is given to.
  Platform::HttpTransfer::ProgressFn OnProgress() {
    return [this](const HttpProgress& p) {
      std::lock_guard lock(mutex);
      progress.push_back(p);
      cv.notify_all();
    };
  }
  Platform::HttpTransfer::CompleteFn OnComplete() {
    return [this](HttpResult r) {
      std::lock_guard lock(mutex);
      result = std::move(r);
      // Counted rather than flagged, so that a second completion for one transfer would show up.
      ++completions;
      completedOn = std::this_thread::get_id();
      cv.notify_all();
    };
  }
  // Blocks until the completion callback has stored a result. After 20 s it records a failure and
  // returns a default result, so a lost completion fails the test instead of hanging it. The
  // stored result is copied, so waiting twice gives the same answer.
  HttpResult Wait() {
    std::unique_lock lock(mutex);
    bool done = cv.wait_for(lock, 20s, [&] { return result.has_value(); });
    EXPECT_TRUE(done) << "the transfer never completed";
    return result.value_or(HttpResult{});
  }
  // Returns true as soon as one progress report is in, or false after 20 s, so a test can act
  // while a transfer is still under way.
  bool WaitForProgress() {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, 20s, [&] { return !progress.empty(); });
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs in parallel, and tests within a run, out of each
    // other's files.
    dir = fs::temp_directory_path() / ("nubra_http_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run with the same process id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Stalled handlers loop until released, so this comes first and lets their responses finish.
    // The client goes down before the server, and its thread is checked in between, while nothing
    // but Shutdown() can have ended it.
    server.Release();
    client.Shutdown();
    EXPECT_FALSE(client.workerRunning()) << "a worker thread outlived the test";
    server.Stop();
    fs::remove_all(dir);
  }

  HttpResult Fetch(HttpRequest request, Outcome& outcome) {
    client.Start(std::move(request), outcome.OnProgress(), outcome.OnComplete());
    return outcome.Wait();
  }
  // The Outcome lives on this stack frame, which is enough because the other overload returns only
  // after the completion or its 20 s limit.
  HttpResult Fetch(HttpRequest request) {
    Outcome outcome;
    return Fetch(std::move(request), outcome);
  }

  // A file that cannot be read gives a marker text, so comparing contents also fails when the file
  // is absent.
  static std::string Read(const fs::path& p) { return Platform::ReadWholeFile(p).value_or("<missing>"); }

  NubraTest::LocalServer server;
  HttpClient client;
  fs::path dir;
};

TEST_F(HttpClientTest, DeliversBodyHeadersAndProgressOffTheCallingThread) {
  std::string body(200000, 'x');
  server.ServeFile("/clip.mp4", body, "video/mp4");
  Outcome outcome;
  HttpResult r = Fetch({.url = server.Url("/clip.mp4")}, outcome);
  EXPECT_EQ(r.error, HttpError::None) << r.message;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, body);
  // Header lookup must ignore case: both spellings have to find the one Content-Type the server
  // sent.
  EXPECT_EQ(r.Header("content-type"), "video/mp4");
  EXPECT_EQ(r.Header("CONTENT-TYPE"), "video/mp4");
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_NE(outcome.completedOn, std::this_thread::get_id());
  ASSERT_FALSE(outcome.progress.empty());
  // The last report must show the whole body, 200000 of 200000 bytes, so a caller's progress
  // display ends at full.
  EXPECT_EQ(outcome.progress.back().received, body.size());
  EXPECT_EQ(outcome.progress.back().total, body.size());
}

TEST_F(HttpClientTest, WritesDestinationOnlyForACompleteSuccessfulAnswer) {
  server.ServeFile("/ok", "fresh", "text/plain");
  server.ServeStatus("/missing", 404);
  server.ServeStatus("/broken", 503);
  // Each row gives the expected error and status, and what the destination holds afterwards. It
  // starts as "old", so only the 200 row may change it to "fresh".
  struct Case {
    const char* path;
    HttpError error;
    int status;
    const char* content;
  } cases[] = {
      {"/ok", HttpError::None, 200, "fresh"},
      {"/missing", HttpError::HttpStatus, 404, "old"},
      {"/broken", HttpError::HttpStatus, 503, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::path dest = dir / "file.bin";
    ASSERT_TRUE(Platform::WriteFileAtomically(dest, "old").ok);
    HttpResult r = Fetch({.url = server.Url(c.path), .destination = dest});
    EXPECT_EQ(r.error, c.error) << r.message;
    EXPECT_EQ(r.status, c.status);
    // With a destination set the data goes to the file, so the body stays empty, even for the
    // error answers that carry text.
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(Read(dest), c.content);
    // No partial file may remain, whether it became the destination or was thrown away.
    EXPECT_FALSE(fs::exists(dir / "file.bin.part"));
  }
}

TEST_F(HttpClientTest, InactivityEndsAStalledTransferButNotASlowOne) {
  server.ServeStall("/stall", "head");
  server.ServeTrickle("/trickle", 12, 40ms);
  fs::path dest = dir / "stalled.bin";
  // The server sends "head" and then goes silent, so the 250 ms limit runs out with the download
  // begun but incomplete.
  HttpResult stalled = Fetch({.url = server.Url("/stall"), .destination = dest, .inactivityTimeout = 250ms});
  EXPECT_EQ(stalled.error, HttpError::TimedOut) << stalled.message;
  EXPECT_EQ(stalled.status, 200);  // the headers had arrived
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(dir / "stalled.bin.part"));

  // Every byte resets the clock: 12 bytes 40 ms apart outlast a 400 ms limit.
  Outcome outcome;
  // The transfer takes at least 12 x 40 = 480 ms, so a limit on total time would end it at 400 ms,
  // while no single gap comes near that.
  HttpResult slow = Fetch({.url = server.Url("/trickle"), .inactivityTimeout = 400ms}, outcome);
  EXPECT_EQ(slow.error, HttpError::None) << slow.message;
  EXPECT_EQ(slow.body, "abcdefghijkl");
  EXPECT_GE(outcome.progress.size(), 2u);
}

TEST_F(HttpClientTest, RefusedConnectionHasNoStatus) {
  // The port was bound once and closed again, so the connection attempt is refused and no HTTP
  // answer exists to take a status from.
  HttpResult r = Fetch({.url = "http://127.0.0.1:" + std::to_string(NubraTest::ClosedPort()) + "/x"});
  EXPECT_EQ(r.error, HttpError::Connection);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.message.empty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedUnlessTheCallerSaysNo) {
  server.ServeFile("/target", "landed", "text/plain");
  server.server().Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
  HttpResult followed = Fetch({.url = server.Url("/hop")});
  EXPECT_EQ(followed.error, HttpError::None);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "landed");
  EXPECT_EQ(followed.Header("Content-Type"), "text/plain");

  HttpResult held = Fetch({.url = server.Url("/hop"), .followRedirects = false});
  // With redirects off, the 302 is itself the final answer and counts as an HttpStatus error, but
  // its headers stay readable so the caller can follow Location itself.
  EXPECT_EQ(held.error, HttpError::HttpStatus);
  EXPECT_EQ(held.status, 302);
  EXPECT_EQ(held.Header("Location"), "/target");
  // Only the first fetch reached the target; a second hit would mean the redirect was followed
  // although it was turned off.
  EXPECT_EQ(server.Hits("/target"), 1);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
  server.server().Get("/to-file",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  // The list covers other schemes, an empty URL, one without a scheme, and an http URL that
  // redirects to a file URL. The last shows that the scheme is checked again for redirect targets
  // and not only for the URL passed in.
  for (std::string url : {std::string("ftp://127.0.0.1/x"), std::string("file:///etc/passwd"), std::string(""),
                          std::string("127.0.0.1/x"), std::string("gopher://127.0.0.1/"), server.Url("/to-file")}) {
    SCOPED_TRACE(url);
    fs::path dest = dir / "never";
    HttpResult r = Fetch({.url = url, .destination = dest});
    EXPECT_EQ(r.error, HttpError::BadRequest) << r.message;
    EXPECT_FALSE(fs::exists(dest));
  }
}

TEST_F(HttpClientTest, CancelMidTransferKeepsTheOlderFile) {
  server.ServeStall("/stall", "partial");
  fs::path dest = dir / "kept.bin";
  ASSERT_TRUE(Platform::WriteFileAtomically(dest, "older").ok);
  Outcome outcome;
  // The zero limit must not end the stalled transfer, or the result would be TimedOut instead of
  // Cancelled.
  auto transfer = client.Start({.url = server.Url("/stall"), .destination = dest, .inactivityTimeout = 0ms},
                               outcome.OnProgress(), outcome.OnComplete());
  // Waiting for a progress report makes sure the cancel meets a running transfer and not one still
  // queued.
  ASSERT_TRUE(outcome.WaitForProgress());
  EXPECT_TRUE(transfer->busy());
  transfer->Cancel();
  HttpResult r = outcome.Wait();
  EXPECT_EQ(r.error, HttpError::Cancelled);
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(Read(dest), "older");
  EXPECT_FALSE(fs::exists(dir / "kept.bin.part"));
  // The completion wakes this thread while the worker may still be finishing up, so busy() is
  // checked only once the client is idle.
  ASSERT_TRUE(client.WaitIdle(10s));
  EXPECT_FALSE(transfer->busy());
  transfer->Cancel();  // after the end: nothing happens
  EXPECT_EQ(outcome.completions, 1);
}

TEST_F(HttpClientTest, FullDiskIsReportedWithItsErrno) {
  server.ServeFile("/big", std::string(100000, 'z'), "application/octet-stream");
  fs::path dest = dir / "full.bin";
  // The download is written to dest + ".part"; pointing that at /dev/full fails every write with ENOSPC.
  fs::create_symlink("/dev/full", dir / "full.bin.part");
  HttpResult r = Fetch({.url = server.Url("/big"), .destination = dest});
  EXPECT_EQ(r.error, HttpError::FileWrite) << r.message;
  // The errno of the failed write has to travel through the result, so that a caller can tell a
  // full disk from other write errors.
  EXPECT_EQ(r.fileErrno, ENOSPC);
  EXPECT_FALSE(fs::exists(dest));
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
  server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // The reply joins the header value and the body, so one comparison with 7:{"a":1} proves that
    // both arrived unchanged.
    res.set_content(req.get_header_value("X-Probe") + ":" + req.body, "text/plain");
  });
  HttpResult r = Fetch({.url = server.Url("/echo"),
                        .method = "POST",
                        .headers = {{"X-Probe", "7"}, {"Content-Type", "application/json"}},
                        .body = R"({"a":1})"});
  EXPECT_EQ(r.error, HttpError::None) << r.message;
  EXPECT_EQ(r.body, R"(7:{"a":1})");
}

TEST_F(HttpClientTest, WorkerEndsWhenIdleAndOnShutdown) {
  server.ServeFile("/a", "a", "text/plain");
  server.ServeStall("/stall");
  EXPECT_EQ(Fetch({.url = server.Url("/a")}).error, HttpError::None);
  ASSERT_TRUE(client.WaitIdle(10s));
  // Idle means no transfers are left, while the thread may linger a little, so its end is polled
  // for up to 2000 x 5 ms = 10 s.
  for (int i = 0; i < 2000 && client.workerRunning(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(client.workerRunning()) << "an idle client keeps its thread";

  // Shutdown cancels what runs, delivers the outcome and leaves no thread; the client still works after.
  Outcome stalled;
  client.Start({.url = server.Url("/stall"), .inactivityTimeout = 0ms}, stalled.OnProgress(), stalled.OnComplete());
  EXPECT_TRUE(client.workerRunning());
  client.Shutdown();
  EXPECT_FALSE(client.workerRunning());
  EXPECT_EQ(stalled.Wait().error, HttpError::Cancelled);
  // A new transfer after Shutdown() has to bring up a worker again.
  EXPECT_EQ(Fetch({.url = server.Url("/a")}).body, "a");
}

TEST_F(HttpClientTest, ShutdownFromACompletionDoesNotStopLaterTransfers) {
  server.ServeFile("/a", "a", "text/plain");
  Outcome first;
  // Shutdown() is called before the result is recorded, yet the result must stay None: this
  // transfer had already finished, so there is nothing of it left to cancel.
  client.Start({.url = server.Url("/a")}, nullptr, [&](HttpResult r) {
    client.Shutdown();  // on the worker: only cancels, cannot wait for itself
    first.OnComplete()(std::move(r));
  });
  EXPECT_EQ(first.Wait().error, HttpError::None);
  ASSERT_TRUE(client.WaitIdle(10s));
  // Lets the first worker end, so that the next fetch shows a later transfer still gets a working
  // thread.
  for (int i = 0; i < 2000 && client.workerRunning(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Fetch({.url = server.Url("/a")}).error, HttpError::None);
}

TEST_F(HttpClientTest, DestroyingAClientStopsItsTransfersSilently) {
  server.ServeStall("/stall");
  Outcome outcome;
  // Declared outside the block so the handle outlives its client and can be used after it.
  std::shared_ptr<Platform::HttpTransfer> transfer;
  {
    HttpClient local;
    transfer = local.Start({.url = server.Url("/stall"), .inactivityTimeout = 0ms}, outcome.OnProgress(),
                           outcome.OnComplete());
    // Gives the transfer time to get going, so that the destructor is likely to meet it mid-stall.
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(transfer->busy());
  // Unlike Shutdown(), which delivers Cancelled, the destructor must not call back, since what the
  // callbacks refer to may be gone by then.
  EXPECT_EQ(outcome.completions, 0);
  transfer->Cancel();  // the client is gone: harmless
}

}  // namespace
