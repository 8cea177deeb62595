// A run refused once the modules have started leaves the way a finished run does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/HostRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(StartupRefusalTest, ARefusalAfterTheModulesStartedShutsThemDownNamesTheBadValueAndFails) {
  Testing::ScratchFolder dir("refusal");
  // Designer data that a module refuses while the boot runs: a catalogue without levels.
  const fs::path data = dir / "data";
  fs::copy(fs::path(NUBRA_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  json catalogue;
  std::ifstream(data / "app" / "catalogue.json") >> catalogue;
  catalogue["gameLevels"] = json::array();
  std::ofstream(data / "app" / "catalogue.json") << catalogue.dump();

  struct Case {
    const char* name;
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"scene", "--scene Nowhere", "no scene named 'Nowhere'"},
      {"data", "--data " + data.string(), "field 'gameLevels' lists no level"},
  };
  for (const Case& c : cases) {
    const fs::path events = dir / (std::string(c.name) + ".jsonl"), err = dir / (std::string(c.name) + ".err");
    const std::string command = std::string(NUBRA_BINARY) + " --headless --seconds 2 " + c.args + " --save-dir " +
                                (dir / c.name).string() + " --events " + events.string() + " > /dev/null 2> " +
                                err.string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.name;
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    EXPECT_NE(text.str().find(c.message), std::string::npos) << c.name << ": " << text.str();

    // The normal exit's trail: the application is told it quits, then the summary closes the file.
    auto lines = Testing::ReadEventLines(events);
    bool quit = false;
    for (const json& e : Testing::OfType(lines, "application")) quit = quit || e.value("quit", false);
    EXPECT_TRUE(quit) << c.name;
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back().value("type", ""), "summary") << c.name;
  }
}

}  // namespace
