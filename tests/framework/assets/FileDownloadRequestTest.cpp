/*
 * Runs downloads against a local server and checks how each one ends: which events fire, on which
 * thread, which status and text remain, and what is on disk. A Recorder subscribes before the
 * start, Run starts the request and pumps the main-thread queue until the executed event, and the
 * assertions then read both objects. Tests that cancel, race, destroy a request or listen on the
 * worker start and wait on their own.
 */
#include "framework/assets/FileDownloadRequest.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "framework/assets/FileDownloaderStatusCode.h"
#include "platform/io/AtomicFile.h"
#include "tests/framework/assets/AssetsTestSupport.h"

using namespace std::chrono_literals;
using Vantor::Utility::TargetDirectory;
using Vantor::Web::FileDownloadRequest;
using Code = Vantor::Web::FileDownloaderStatusCode;

namespace {

namespace fs = std::filesystem;

// Counts a request's events and the thread they ran on.
struct Recorder {
  int succeeded = 0, failed = 0, executed = 0, progress = 0;
  std::vector<float> values;
  std::vector<std::thread::id> threads;
  // The handlers capture `this`, so a Recorder must keep its address and outlive the delivery of
  // events.
  explicit Recorder(FileDownloadRequest& r) {
    r.Succeded().Subscribe([this] { Note(succeeded); });
    r.Failed().Subscribe([this] { Note(failed); });
    r.Executed().Subscribe([this] { Note(executed); });
    r.DownloadProgressChanged().Subscribe([this] { ++progress; });
    r.DownloadProgressChangedTo().Subscribe([this](float p) { values.push_back(p); });
  }
  // Progress events do not come through here, so `threads` holds one entry per outcome and one per
  // executed event.
  void Note(int& counter) {
    ++counter;
    threads.push_back(std::this_thread::get_id());
  }
  // A request that has ended must give exactly 1, since success and failure exclude each other.
  int outcomes() const { return succeeded + failed; }
};

class FileDownloadRequestTest : public AssetsTest::Fixture {
 protected:
  // Starts the request with main-thread events and pumps until it has executed.
  void Run(FileDownloadRequest& r, Recorder& rec) {
    // Set before the start, because events can be raised as soon as the transfer runs. It also
    // keeps the Recorder's plain counters on the test thread.
    r.DispatchEventsInMainThread = true;
    r.StartDownload();
    // A failed ASSERT leaves just this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(PumpUntil([&] { return rec.executed > 0; })) << "never finished: " << r.fileUrl();
    // Nothing else arrives later.
    std::this_thread::sleep_for(30ms);
    // A duplicate event queued during the pause runs here and shows up in the counters.
    Vantor::ThreadUtility::InvokeAwaitingCallbacks();
  }
};

TEST_F(FileDownloadRequestTest, DownloadsWithProgressOnTheMainThread) {
  std::string body(300000, 'q');
  server.ServeFile("/files/clip.mp4", body, "video/mp4");
  FileDownloadRequest r(server.Url("/files/clip.mp4"), "media/clip.mp4", TargetDirectory::PersistentDataPath);
  Recorder rec(r);
  Run(r, rec);
  EXPECT_EQ(rec.succeeded, 1);
  EXPECT_EQ(rec.failed, 0);
  EXPECT_EQ(rec.executed, 1);
  EXPECT_TRUE(r.Completed());
  EXPECT_EQ(r.StatusCode(), Code::Success);
  EXPECT_EQ(Platform::ReadWholeFile(Persistent("media/clip.mp4")), body);
  EXPECT_EQ(r.request().GetResponseHeader("Content-Type"), "video/mp4");
  ASSERT_GE(rec.progress, 1);
  EXPECT_FLOAT_EQ(rec.values.back(), 1.0f);
  EXPECT_FLOAT_EQ(r.DownloadProgress(), 1.0f);
  for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(FileDownloadRequestTest, FailuresCarryTheirStatusAndText) {
  server.ServeStatus("/missing", 404);
  server.ServeStatus("/busy", 503);
  server.ServeStall("/stall", "x");
  // A 200 answer whose peer hangs up mid-body: the HTTP status maps to success, so the
  // failure is stored as unknown.
  server.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // Announces 100 bytes. The first call has offset 0 and sends 3; the next has offset 3 and
    // returns false, which ends the connection 97 bytes short.
    res.set_content_provider(100, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      return sink.write("abc", 3);
    });
  });
  int closed = NubraTest::ClosedPort();
  // A timeout of 0 keeps the default of 60000 ms, which is longer than the 20 seconds PumpUntil
  // waits, so the stalled answer needs its own 300 ms. The closed port and the ftp address give no
  // HTTP status at all, yet are expected to end as BadWebRequest.
  struct Case {
    std::string url;
    int timeout;
    int status;
    std::string error;  // exact text, or empty to only require some text
  } cases[] = {
      {server.Url("/missing"), 0, Code::BadWebRequest, ""},
      {server.Url("/busy"), 0, Code::ServerError, ""},
      {server.Url("/stall"), 300, Code::Timeout, "Request timed out."},
      {"http://127.0.0.1:" + std::to_string(closed) + "/x", 0, Code::BadWebRequest, ""},
      {"ftp://127.0.0.1/file", 0, Code::BadWebRequest, ""},
      {server.Url("/cut"), 0, Code::UnknownError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The cases share one destination. That works because no failure may leave a file there, which
    // the last check of each round confirms.
    FileDownloadRequest r(c.url, "out/file.bin", TargetDirectory::PersistentDataPath, c.timeout);
    Recorder rec(r);
    Run(r, rec);
    EXPECT_EQ(rec.failed, 1);
    EXPECT_EQ(rec.succeeded, 0);
    EXPECT_EQ(rec.executed, 1);
    EXPECT_TRUE(r.Completed());
    EXPECT_EQ(r.StatusCode(), c.status);
    if (c.error.empty())
      EXPECT_FALSE(r.Error().empty());
    else
      EXPECT_EQ(r.Error(), c.error);
    EXPECT_FALSE(fs::exists(Persistent("out/file.bin")));
  }
}

TEST_F(FileDownloadRequestTest, ProgressKeepsASlowTransferAlive) {
  // Ten bytes about 50 ms apart need some 450 ms or more, which exceeds the 400 ms timeout, while
  // each gap stays well below it. The download can succeed only if the timeout counts from the
  // last progress and not from the start.
  server.ServeTrickle("/slow", 10, 50ms);
  FileDownloadRequest r(server.Url("/slow"), "slow.bin", TargetDirectory::PersistentDataPath, 400);
  Recorder rec(r);
  Run(r, rec);
  EXPECT_EQ(rec.succeeded, 1) << r.Error();
  EXPECT_EQ(Platform::ReadWholeFile(Persistent("slow.bin")), "abcdefghij");
}

TEST_F(FileDownloadRequestTest, TimeoutRacingTheLastByteStillEndsOnce) {
  // Gaps as long as the timeout: each transfer either finishes or times out, never both.
  server.ServeTrickle("/edge", 3, 100ms);
  // Held by pointer so that growing the vectors moves no request or Recorder; the subscriptions
  // hold the Recorder's address.
  std::vector<std::unique_ptr<FileDownloadRequest>> requests;
  std::vector<std::unique_ptr<Recorder>> recorders;
  for (int i = 0; i < 8; ++i) {
    requests.push_back(std::make_unique<FileDownloadRequest>(server.Url("/edge"), "edge" + std::to_string(i),
                                                             TargetDirectory::PersistentDataPath, 100));
    recorders.push_back(std::make_unique<Recorder>(*requests.back()));
    requests.back()->DispatchEventsInMainThread = true;
    requests.back()->StartDownload();
  }
  ASSERT_TRUE(PumpUntil(
      [&] { return std::all_of(recorders.begin(), recorders.end(), [](auto& r) { return r->executed > 0; }); }));
  // Leaves time for a second outcome to be queued, which the counts below would then reveal.
  std::this_thread::sleep_for(50ms);
  Vantor::ThreadUtility::InvokeAwaitingCallbacks();
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(recorders[i]->outcomes(), 1);
    EXPECT_EQ(recorders[i]->executed, 1);
    int status = requests[i]->StatusCode();
    EXPECT_TRUE(status == Code::Success || status == Code::Timeout) << status;
    // The destination file must exist exactly when the request reports success, so a timeout
    // leaves nothing under the final name.
    EXPECT_EQ(fs::exists(Persistent("edge" + std::to_string(i))), status == Code::Success);
  }
}

TEST_F(FileDownloadRequestTest, ExistingFileIsKeptUnlessOverwriteIsAllowed) {
  server.ServeFile("/f.txt", "new", "text/plain");
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("f.txt"), "old").ok);
  {
    // Without an explicit path the file name comes from the URL, here f.txt directly in the
    // persistent folder.
    FileDownloadRequest r(server.Url("/f.txt"), TargetDirectory::PersistentDataPath);
    EXPECT_EQ(r.destinationPath(), Persistent("f.txt").string());
    Recorder rec(r);
    Run(r, rec);
    EXPECT_EQ(r.StatusCode(), Code::FileAlreadyExist);
    EXPECT_EQ(r.Error(), "Destination target file (" + Persistent("f.txt").string() +
                             ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
    EXPECT_EQ(server.TotalHits(), 0) << "a refused download must not reach the server";
    EXPECT_EQ(Platform::ReadWholeFile(Persistent("f.txt")), "old");
  }
  FileDownloadRequest r(server.Url("/f.txt"), TargetDirectory::PersistentDataPath);
  r.OverwriteIfExists = true;
  Recorder rec(r);
  Run(r, rec);
  EXPECT_EQ(rec.succeeded, 1);
  EXPECT_EQ(Platform::ReadWholeFile(Persistent("f.txt")), "new");
}

TEST_F(FileDownloadRequestTest, CancelEndsOnceAndKeepsTheOlderFile) {
  server.ServeStall("/stall", "partial");
  ASSERT_TRUE(Platform::WriteFileAtomically(Persistent("kept.bin"), "older").ok);
  FileDownloadRequest r(server.Url("/stall"), "kept.bin", TargetDirectory::PersistentDataPath);
  r.OverwriteIfExists = true;
  r.DispatchEventsInMainThread = true;
  Recorder rec(r);
  r.StartDownload();
  // A hit at the server is enough, since a stalled answer need not raise a progress event. The
  // cancel has to meet a request that is already under way.
  ASSERT_TRUE(PumpUntil([&] { return rec.progress > 0 || r.DownloadProgress() > 0 || server.Hits("/stall") > 0; }));
  std::this_thread::sleep_for(50ms);
  r.CancelDownload();
  // The repeated cancel must not produce a second failed or executed event.
  r.CancelDownload();
  ASSERT_TRUE(PumpUntil([&] { return rec.executed > 0; }));
  std::this_thread::sleep_for(30ms);
  Vantor::ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(rec.failed, 1);
  EXPECT_EQ(rec.executed, 1);
  EXPECT_EQ(r.StatusCode(), Code::WebRequestCanceled);
  EXPECT_EQ(r.Error(), "Request has been cancelled.");
  // Even with overwriting allowed, the existing file may be replaced only by a complete download.
  EXPECT_EQ(Platform::ReadWholeFile(Persistent("kept.bin")), "older");
}

TEST_F(FileDownloadRequestTest, FullDiskIsNoSpaceOnDisk) {
  server.ServeFile("/big", std::string(200000, 'z'), "application/octet-stream");
  // The transfer writes to the destination name plus `.part`, so a link placed there beforehand
  // sends its writes to the full device.
  fs::create_symlink("/dev/full", Persistent("full.bin.part"));  // every write fails with ENOSPC
  FileDownloadRequest r(server.Url("/big"), "full.bin", TargetDirectory::PersistentDataPath);
  Recorder rec(r);
  Run(r, rec);
  EXPECT_EQ(r.StatusCode(), Code::NoSpaceOnDisk);
  EXPECT_EQ(r.Error(), "There is no space on the disk to download the file");
}

TEST_F(FileDownloadRequestTest, EventsOnTheWorkerWhenNotDispatched) {
  server.ServeFile("/a", "a", "text/plain");
  FileDownloadRequest r(server.Url("/a"), "a.txt", TargetDirectory::PersistentDataPath);
  EXPECT_FALSE(r.DispatchEventsInMainThread);
  // Atomic because the handler writes on the worker while the test thread polls.
  std::atomic<int> executed{0};
  std::atomic<bool> onOtherThread{false};
  auto self = std::this_thread::get_id();
  r.Executed().Subscribe([&] {
    // Stored before the counter is raised, so once the loop sees `executed` the thread result is
    // there too.
    onOtherThread = std::this_thread::get_id() != self;
    ++executed;
  });
  r.StartDownload();
  // Waits up to 4000 x 5 ms = 20 s without pumping the hand-off, so the event can arrive only from
  // another thread.
  for (int i = 0; i < 4000 && executed == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(executed.load(), 1);
  EXPECT_TRUE(onOtherThread.load());
}

TEST_F(FileDownloadRequestTest, DestroyingARequestFromItsOwnEventIsSafe) {
  server.ServeFile("/a", "a", "text/plain");
  auto r = std::make_unique<FileDownloadRequest>(server.Url("/a"), "a.txt", TargetDirectory::PersistentDataPath);
  r->DispatchEventsInMainThread = true;
  bool executedAfterDestruction = false;
  bool succeeded = false;
  r->Succeded().Subscribe([&] {
    succeeded = true;
    // Destroys the request while it is raising this very event. The executed event that normally
    // follows must then be dropped, and the wait below reads a local flag because `r` is null by
    // then.
    r.reset();
  });
  r->Executed().Subscribe([&] { executedAfterDestruction = true; });
  r->StartDownload();
  ASSERT_TRUE(PumpUntil([&] { return succeeded; }));
  EXPECT_FALSE(executedAfterDestruction);
}

TEST_F(FileDownloadRequestTest, TimeoutOfZeroOrBelowKeepsTheDefault) {
  // Nothing is started here, so the host is never contacted. Both 0 and -5 give 60000 ms, while a
  // positive 1500 is taken as it is.
  for (int t : {0, -5}) EXPECT_EQ(FileDownloadRequest("http://h/x", "/tmp/x", t).request().timeout, 60000);
  EXPECT_EQ(FileDownloadRequest("http://h/x", "/tmp/x", 1500).request().timeout, 1500);
}

}  // namespace
