// Scenario files as the runner plays them: the real game boots headless with every module,
// loads the script and plays a few seconds. A script the runner cannot use is refused at
// start with a message; a step whose fields are unusable is logged and the run goes on.
// Nothing a script says may crash the game.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/ApplicationManager.h"
#include "app/core/BuildInfo.h"
#include "platform/audio/AudioMixer.h"
#include "platform/host/Host.h"
#include "platform/network/Reachability.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ProcessServices.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/support/SdkProcess.h"
#include "tools/modules/AllModules.h"

namespace {
namespace fs = std::filesystem;

// The process as a fresh start finds it (each input boots the game anew).
void ResetProcess() {
  Nubra::ApplicationManager::ResetStaticState();
  Mireo::VidavIzudid::QZSDK::ResetStaticState();
  Platform::ProcessServices::ResetAll();
  Testing::SdkProcess::Reset();
  Platform::Network::SetInternetReachability(Platform::NetworkReachability::ViaLocalAreaNetwork);
  Platform::AudioMixer::Main().Reset();
  Nubra::BuildInfo::SetVersion("1.0.0");
  Nubra::ApplicationManager::SetDesignerData(Nubra::GameConfigData{}, Nubra::GameAssets{});
}

void ClearSave(const fs::path& save) {
  // The navigation tile cache only saves time; everything else starts fresh.
  std::error_code ec;
  for (auto& e : fs::directory_iterator(save, ec))
    if (e.path().filename() != "cache") fs::remove_all(e.path(), ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Platform::Console::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = Fuzz::ScratchFolder();
  const fs::path script = dir / "script.json", save = dir / "save";
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fs::create_directories(save);
  ClearSave(save);
  ResetProcess();
  {
    Platform::Host host;
    Nubra::RegisterAllModules(host);
    host.SetStartScene("InitScene");
    const std::string dataDir = std::string(NUBRA_SOURCE_DIR) + "/data";
    const std::vector<std::string> args = {"--headless",           "--data",      dataDir,
                                           "--save-dir",           save.string(), "--script",
                                           script.string(),        "--seconds",   "3",
                                           "--privacy-dialog",     "frames:1",    "--utc",
                                           "2026-06-01T12:00:00Z", "--ad-server", "http://127.0.0.1:9/"};
    // The ad server's address answers nothing: every address stays on loopback.
    std::vector<const char*> argv{"nubra"};
    for (auto& a : args) argv.push_back(a.c_str());
    host.Run(static_cast<int>(argv.size()), argv.data());
  }
  ResetProcess();
  return 0;
}
