/*
 * Checks a remote-config source whose answers come from JSON settings. Its settings and fetch
 * counter are static, so the first test resets them before it starts and again at its end.
 * Documents reach the parser either straight through Parse or from disk through LoadSettingsFile,
 * and both report unusable input as std::invalid_argument.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/remoteconfig/RemoteConfigStandIn.h"

namespace Platform {
namespace {

TEST(RemoteConfigStandIn, AnswersAsItsSettingsSayAndCountsFetches) {
  RemoteConfigStandIn::Reset();
  EXPECT_EQ(RemoteConfigStandIn::Fetch().outcome, RemoteConfigAnswer::Outcome::Success) << "answers by default";
  auto file = std::filesystem::temp_directory_path() / ("nubra-rc-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream dies at the end of this statement, which flushes and closes the file before
  // LoadSettingsFile opens it.
  std::ofstream(file) << R"({"outcome": "failure", "delay": 1.5, "values": {"S": "x", "N": 4, "B": false}})";
  RemoteConfigStandIn::LoadSettingsFile(file);
  RemoteConfigAnswer a = RemoteConfigStandIn::Fetch();
  EXPECT_EQ(a.outcome, RemoteConfigAnswer::Outcome::Failure);
  EXPECT_EQ(a.delaySeconds, 1.5);
  // Every value arrives as text: the number 4 as "4", the boolean false as "FALSE".
  EXPECT_EQ(a.values, (std::map<std::string, std::string>{{"S", "x"}, {"N", "4"}, {"B", "FALSE"}}));
  // The default fetch and the one after loading make 2, so loading settings must not restart the
  // count.
  EXPECT_EQ(RemoteConfigStandIn::fetchCount(), 2);
  std::filesystem::remove(file);
  RemoteConfigStandIn::Reset();
}

TEST(RemoteConfigStandIn, UnusableSettingsNameTheFileAndTheField) {
  struct Case {
    const char* doc;
    const char* mentions;
  } cases[] = {{R"({"outcome": "later"})", "field 'outcome'"}, {R"({"delay": -1})", "field 'delay'"},
               {R"({"values": [1]})", "field 'values'"},       {R"({"values": {"K": null}})", "field 'values.K'"},
               {R"({"colour": 1})", "unknown field 'colour'"}, {R"([])", "expected an object"}};
  for (auto& c : cases) {
    try {
      RemoteConfigStandIn::Parse(nlohmann::json::parse(c.doc), "remote.json");
      // Reached only when Parse accepts the document; an exception of another type escapes the
      // catch and fails the test.
      ADD_FAILURE() << c.doc;
    } catch (const std::invalid_argument& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("'remote.json'"), std::string::npos) << m;
      EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
    }
  }
  EXPECT_THROW(RemoteConfigStandIn::LoadSettingsFile("/nonexistent/remote.json"), std::invalid_argument);
}

}  // namespace
}  // namespace Platform
