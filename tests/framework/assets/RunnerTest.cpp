// The asset module as the program runs it: scenario steps drive downloads against a local
// server, and the events file lets a person follow each one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/assets/AssetsCache.h"
#include "framework/assets/AssetsModule.h"
#include "framework/core/Core.h"
#include "framework/core/FrameworkModule.h"
#include "platform/host/Host.h"
#include "platform/http/HttpClient.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/Console.h"
#include "tests/platform/http/LocalServer.h"
#include "tests/support/HostRun.h"
#include "tools/modules/AllModules.h"

#include <stb_image_write.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs the whole program headless. Run writes the scenario steps to a script file, lets a host
// with the registered modules play it, and returns the parsed events, which the test filters by
// type and URL.
class AssetsRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nubra_assets_runner_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    Platform::Console::SetEchoToStderr(false);
  }
  void TearDown() override {
    Vantor::Core::Reset();
    Platform::Console::SetEchoToStderr(true);
    server.Release();
    // Unlike a fixture that shuts the client down itself, this one does not, so the run must have
    // ended its transfer thread on its own.
    EXPECT_FALSE(Platform::HttpClient::Default().workerRunning()) << "the run left a transfer thread behind";
    server.Stop();
    fs::remove_all(dir);
  }

  std::vector<json> Run(const json& script) {
    // Drops core state left by an earlier run in the same process.
    Vantor::Core::Reset();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the host reads it.
    std::ofstream(dir / "script.json") << script.dump();
    // Removed so that the lines read back belong to this run.
    fs::remove(dir / "events.jsonl");
    std::vector<std::string> args = Testing::HeadlessArgs(dir);
    args.insert(args.end(), {"--seconds", "2", "--script", (dir / "script.json").string()});
    {
      // The inner scope destroys the host before the events file is read.
      Platform::Host host;
      Nubra::RegisterAllModules(host);
      EXPECT_EQ(Testing::RunHost(host, args), 0);
    }
    return Testing::ReadEventLines(dir / "events.jsonl");
  }
  // An event without a `url` is treated as having an empty one, but `type` must be present,
  // because operator[] on a const json needs an existing key.
  static std::vector<json> OfType(const std::vector<json>& events, const std::string& type, const std::string& url) {
    std::vector<json> out;
    for (auto& e : events)
      if (e["type"] == type && e.value("url", "") == url) out.push_back(e);
    return out;
  }

  fs::path dir;
  NubraTest::LocalServer server;
};

TEST_F(AssetsRunnerTest, ScenarioDownloadsAreFollowedInTheEventsFile) {
  std::string png;
  // 3 x 3 pixels with 3 channels make 27 bytes, and a row takes 9, the stride passed below.
  std::vector<uint8_t> pixels(3 * 3 * 3, 90);
  // The encoder hands over its output in pieces; the callback appends each to the string passed as
  // context.
  stbi_write_png_to_func(
      [](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), n); }, &png, 3, 3, 3,
      pixels.data(), 9);
  server.ServeFile("/ads/clip.mp4", std::string(150000, 'v'), "video/mp4");
  server.ServeFile("/ads/banner.png", png, "image/png");
  server.ServeFile("/files/notes.txt", "notes", "text/plain");
  server.ServeStatus("/ads/gone.mp4", 404);
  std::string clip = server.Url("/ads/clip.mp4"), banner = server.Url("/ads/banner.png"),
              notes = server.Url("/files/notes.txt"), gone = server.Url("/ads/gone.mp4");

  // The second request for the clip sits behind the wait step, so the first has finished by then
  // and the cache can answer.
  auto events = Run(json::array({
      {{"at", 0.1}, {"do", "asset_request"}, {"url", clip}},
      {{"at", 0.1}, {"do", "asset_request"}, {"url", gone}},
      {{"at", 0.1}, {"do", "asset_texture"}, {"url", banner}},
      {{"at", 0.1}, {"do", "download"}, {"url", notes}, {"target", "downloads/notes.txt"}},
      {{"at", 0.2}, {"do", "asset_wait"}, {"seconds", 20}},
      {{"at", 0.5}, {"do", "asset_request"}, {"url", clip}},  // answered by the cache
  }));

  // Two requests but one start: the second must not reach the network.
  EXPECT_EQ(OfType(events, "download_started", clip).size(), 1u);
  EXPECT_FALSE(OfType(events, "download_progress", clip).empty());
  auto finished = OfType(events, "download_finished", clip);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0]["success"], true);
  auto ready = OfType(events, "asset_ready", clip);
  // One ready event per request, and both must name the same file.
  ASSERT_EQ(ready.size(), 2u);
  std::string path = ready[0]["path"];
  EXPECT_EQ(fs::path(path).parent_path(), dir / "save" / "Temp");
  EXPECT_EQ(fs::path(path).extension(), ".mp4");
  EXPECT_EQ(ready[1]["path"], path);

  auto failed = OfType(events, "asset_failed", gone);
  ASSERT_EQ(failed.size(), 1u);
  // The asset status is the mapped class of the failure, 400 for any 4xx answer; the raw 404 stays
  // visible in the download event below.
  EXPECT_EQ(failed[0]["status"], 400);
  EXPECT_EQ(OfType(events, "download_finished", gone).at(0)["httpStatus"], 404);

  auto texture = OfType(events, "asset_texture", banner);
  ASSERT_EQ(texture.size(), 1u);
  EXPECT_EQ(texture[0]["width"], 3);

  EXPECT_EQ(Platform::ReadWholeFile(dir / "save" / "downloads" / "notes.txt"), "notes");
  // Stays false when the run wrote no asset_wait event, so a missing event fails the test as well.
  bool waited = false;
  for (auto& e : events)
    if (e["type"] == "asset_wait") waited = e["done"];
  EXPECT_TRUE(waited);
}

}  // namespace
