// A run refused once the modules have started leaves the way a finished run does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/HostRun.h"

namespace {

using nlohmann::json;

TEST(StartupRefusalTest, AnUnknownSceneShutsTheModulesDownNamesTheSceneAndFails) {
  Testing::ScratchFolder dir("refusal");
  const std::string command = std::string(NUBRA_BINARY) + " --headless --seconds 2 --scene Nowhere --save-dir " +
                              (dir / "save").string() + " --events " + (dir / "events.jsonl").string() +
                              " > /dev/null 2> " + (dir / "stderr.txt").string();
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::stringstream err;
  err << std::ifstream(dir / "stderr.txt").rdbuf();
  EXPECT_NE(err.str().find("no scene named 'Nowhere'"), std::string::npos) << err.str();

  // The normal exit's trail: the application is told it quits, then the summary closes the file.
  auto events = Testing::ReadEventLines(dir / "events.jsonl");
  bool quit = false;
  for (const json& e : Testing::OfType(events, "application")) quit = quit || e.value("quit", false);
  EXPECT_TRUE(quit);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().value("type", ""), "summary");
}

}  // namespace
