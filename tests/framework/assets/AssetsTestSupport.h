/*
 * Gives each test a folder tree of its own and points the platform's persistent, data and cache
 * paths into it before the test body runs. The test thread plays the main thread: callbacks handed
 * over by transfers run when PumpUntil invokes them. Teardown ends the transfers first, then stops
 * the server and deletes the folders they used.
 */
#pragma once
// A fresh persistent data folder per test, the framework's main-thread hand-off pumped
// by the test thread, and a real local HTTP server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "framework/core/Application.h"
#include "framework/core/ThreadUtility.h"
#include "platform/http/HttpClient.h"
#include "platform/io/Paths.h"
#include "tests/platform/http/LocalServer.h"

namespace AssetsTest {

namespace fs = std::filesystem;

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart, and the test name keeps tests within
    // one process apart.
    root = fs::temp_directory_path() / ("nubra_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "persistent");
    fs::create_directories(root / "data" / "streaming");
    fs::create_directories(root / "cache");
    Platform::Paths::SetPersistentDataPath(root / "persistent");
    Platform::Paths::SetDataPath(root / "data");
    Platform::Paths::SetCachePath(root / "cache");
    Vantor::Runtime::Application::CacheRuntimeValues(true);
    Vantor::ThreadUtility::ClearAwaitingCallbacks();
  }
  void TearDown() override {
    server.Release();
    Platform::HttpClient::Default().Shutdown();
    // Callbacks still queued run while the server and folders exist; later ones are dropped below
    // instead of running in the next test.
    Vantor::ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_FALSE(Platform::HttpClient::Default().workerRunning()) << "a transfer thread outlived the test";
    server.Stop();
    Vantor::ThreadUtility::ClearAwaitingCallbacks();
    fs::remove_all(root);
  }

  // Runs the main-thread hand-off until `done` holds (or a generous limit passes).
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      Vantor::ThreadUtility::InvokeAwaitingCallbacks();
      // Checked after the callbacks, so a condition they fulfil is seen in the same round.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  fs::path Persistent(const std::string& relative = {}) const { return root / "persistent" / relative; }
  // Regular files below a folder of the persistent data folder, relative to it.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder gives an empty list; the iterator below would throw for it.
    if (!fs::is_directory(Persistent(folder), ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(Persistent(folder)))
      if (e.is_regular_file()) out.push_back(e.path().lexically_relative(Persistent()).generic_string());
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path root;
  NubraTest::LocalServer server;
};

}  // namespace AssetsTest
