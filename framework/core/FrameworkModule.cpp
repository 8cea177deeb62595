/*
 * Hooks the framework into the host's life cycle: registering only adds an option, event
 * subscriptions and a snapshot section, and the work happens when the host raises those events.
 * Boot runs in a fixed order, with the logger first, then the configuration, the cached runtime
 * values and the frame hook, and the core's automatic start last. The option handler and the boot
 * handler share the chosen path through a file-level string.
 */
#include "framework/core/FrameworkModule.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/host/Host.h"
#include "platform/io/Paths.h"

namespace Vantor {

namespace {
constexpr LogType kLog{"Vantor", "FrameworkModule"};
std::string g_configFile;
}  // namespace

void LoadFrameworkConfiguration(const std::string& file) {
  if (!file.empty()) {
    Core::Config().LoadFile(file);
    return;
  }
  std::filesystem::path path = Platform::Paths::dataPath() / "framework" / "config.json";
  std::error_code ec;
  // The error_code overload does not throw on a file system error; a path that cannot be examined
  // counts as absent.
  if (std::filesystem::exists(path, ec)) {
    Core::Config().LoadFile(path.string());
  } else {
    Core::Config().Clear();
    Log::Warning(VANTOR_SITE(kLog), "No framework configuration at '" + path.string() + "'; every node has defaults.");
  }
}

void RegisterFrameworkModule(Platform::Host& host) {
  // Drops a path left by an earlier registration in the same process.
  g_configFile.clear();
  host.options().Add("--framework-config", "FILE", "framework configuration (default data/framework/config.json)",
                     [](const std::string& v) {
                       if (v.empty()) throw std::invalid_argument("needs a file name");
                       g_configFile = v;
                     });
  host.onBoot.Subscribe([&host] {
    // The logger is made here, on the main thread, before any worker could log first.
    Log::logger();
    LoadFrameworkConfiguration(g_configFile);
    Runtime::Application::CacheRuntimeValues(host.runOptions().headless);
    Platform::World& world = host.world();
    // After the frame step: worker results and native messages reach the main thread.
    world.onAfterFrame.Subscribe([&world] {
      Platform::JavaBridge::DeliverPending(world);
      ThreadUtility::InvokeAwaitingCallbacks();
    });
    Core::TryInitializeAutomatically();
  });
  host.onShutdown.Subscribe([] { Core::ShutDown(false); });
  host.AddSnapshot("framework", [] {
    return nlohmann::json{{"coreInitialized", Core::IsInitialized()}, {"configuration", Core::Config().origin()}};
  });
}

}  // namespace Vantor
