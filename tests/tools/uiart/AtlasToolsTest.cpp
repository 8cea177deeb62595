// The committed sheets are what their tools draw today: a tool or an icon colour changed
// without redrawing shows here, not as a stale icon on the player's screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/HostRun.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::stringstream s;
  s << std::ifstream(file, std::ios::binary).rdbuf();
  return s.str();
}

TEST(AtlasToolsTest, TheCommittedSheetsAreWhatTheToolsDraw) {
  struct Tool {
    const char* binary;
    const char* atlas;
    const char* table;
  };
  const Tool tools[] = {{PANELART_BINARY, "panels_atlas.png", "panels_sprites.json"},
                        {SKINART_BINARY, "skins_atlas.png", "skins_sprites.json"}};
  const fs::path committed = fs::path(NUBRA_SOURCE_DIR) / "data" / "ui";
  Testing::ScratchFolder dir("atlas-tools");
  fs::create_directories(dir / "ui");
  fs::copy_file(committed / "skin_icons.json", dir / "ui" / "skin_icons.json");  // the skin tool's input
  for (const Tool& t : tools) {
    const std::string command = std::string(t.binary) + " " + dir.path().string() + " > /dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const char* file : {t.atlas, t.table})
      EXPECT_TRUE(Bytes(dir / "ui" / file) == Bytes(committed / file))
          << "data/ui/" << file << " differs from what " << fs::path(t.binary).filename().string() << " draws";
  }
}

}  // namespace
