// The consent module as the program runs it: options, scenario steps, boot, the frame
// hook that delivers native answers, and the events file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/consent/ConsentModule.h"
#include "framework/consent/PrivacyPolicyView.h"
#include "framework/core/Core.h"
#include "framework/core/FrameworkModule.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/host/Host.h"
#include "platform/io/AtomicFile.h"
#include "platform/runtime/Console.h"
#include "tests/support/HostRun.h"
#include "tools/modules/AllModules.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The directory lives as long as one test, not one run. Calling Run twice in a test therefore
// plays a first launch and a later one over the same files, while another test starts with nothing
// saved.
class ConsentRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Removing the directory
    // first clears what an aborted process with the same id may have left.
    dir = fs::temp_directory_path() / ("nubra_consent_runner_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "framework");
    // The shipped config.json is used rather than a small test one, so expected values such as the
    // French policy address depend on its content.
    fs::copy_file(fs::path(NUBRA_SOURCE_DIR) / "data" / "framework" / "config.json",
                  dir / "data" / "framework" / "config.json");
    Platform::Console::SetEchoToStderr(false);
  }
  void TearDown() override {
    // Core, the bridge and the pending dialog keep their state in statics that outlive the
    // fixture, so it is cleared here for the next test.
    Vantor::Core::Reset();
    Platform::JavaBridge::Reset();
    Vantor::Privacy::PrivacyPolicyView::ResetPendingDialog();
    Platform::Console::SetEchoToStderr(true);
    fs::remove_all(dir);
  }

  // One run of the program with the framework modules; the events of the run.
  std::vector<json> Run(const json& script, std::vector<std::string> extra, int* code = nullptr) {
    // Statics are reset before the run as well, since a second Run in the same test has to begin
    // like a new process. The files in dir are left alone on purpose.
    Vantor::Core::Reset();
    Vantor::Privacy::PrivacyPolicyView::ResetPendingDialog();
    std::ofstream(dir / "script.json") << script.dump();
    // Without this, a run that stops before it writes events would hand back the lines of the run
    // before it.
    fs::remove(dir / "events.jsonl");
    std::vector<std::string> args = Testing::HeadlessArgs(dir);
    // The run lasts 3 seconds, so script steps need an "at" below that to take effect; the latest
    // one used here is 2.6.
    args.insert(args.end(), {"--seconds", "3", "--script", (dir / "script.json").string()});
    args.insert(args.end(), extra.begin(), extra.end());
    int rc;
    {
      // The inner scope destroys the host before the events file is read, so whatever it still
      // writes on destruction is included.
      Platform::Host host;
      Nubra::RegisterAllModules(host);
      rc = Testing::RunHost(host, args);
    }
    if (code) *code = rc;
    return Testing::ReadEventLines(dir / "events.jsonl");
  }
  // Gives "type=status" texts in the order of the events, so comparing the result checks the order
  // as well as the values.
  static std::vector<std::string> Statuses(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e["type"] == "consent_status")
        out.push_back(e["consentType"].get<std::string>() + "=" + e["status"].get<std::string>());
    return out;
  }
  // The first snapshot with the label wins. Without a match the result is a null JSON value, and
  // comparing one of its fields with an expected value then fails.
  static json Snapshot(const std::vector<json>& events, const std::string& label) {
    for (auto& e : events)
      if (e["type"] == "snapshot" && e.value("label", "") == label) return e["consent"];
    return {};
  }
  fs::path dir;
};

TEST_F(ConsentRunnerTest, FirstLaunchAsksAndTheNextAsksNothing) {
  // The dialog is still open at 0.5, closes at 1.0 through the script step, and its answers are in
  // place by 1.5.
  json script = json::parse(R"([
    {"at": 0.5, "do": "snapshot", "label": "asking"},
    {"at": 1.0, "do": "privacy_dialog_close"},
    {"at": 1.5, "do": "snapshot", "label": "answered"}])");
  int code = -1;
  auto events = Run(script, {"--locale", "fr_FR", "--privacy-dialog", "step", "--adid", "limited:2"}, &code);
  EXPECT_EQ(code, 0);
  // The identifier is settled before the dialog's four consents, and a limited identifier counts
  // as Denied.
  EXPECT_EQ(Statuses(events),
            (std::vector<std::string>{"AdvertisingIdentifier=Denied", "PrivacyPolicy=Granted", "Analytics=Granted",
                                      "Profiling=Granted", "Over16YearsOld=Granted"}));
  json asking = Snapshot(events, "asking");
  EXPECT_EQ(asking["privacyDialogOpen"], true);
  EXPECT_EQ(asking["culture"], "fr-FR");
  EXPECT_EQ(asking["privacyPolicyUrl"], "https://nubra.vantor.example/fr/confidentialite");
  EXPECT_EQ(Snapshot(events, "answered")["statuses"]["Analytics"], "Granted");

  // Same directory, new run: the answers kept from the first run mean that no status changes and
  // no dialog opens.
  events = Run(json::array({{{"at", 1.0}, {"do", "snapshot"}, {"label", "later"}}}), {"--adid", "limited"});
  EXPECT_TRUE(Statuses(events).empty());
  EXPECT_EQ(Snapshot(events, "later")["privacyDialogOpen"], false);
  EXPECT_EQ(Snapshot(events, "later")["statuses"]["PrivacyPolicy"], "Granted");
}

TEST_F(ConsentRunnerTest, DialogClosingAfterFramesAndARefusedIdentifier) {
  // No step closes the dialog here; "frames:30" does so by itself, well before the first step at
  // 2.0.
  json script = json::parse(R"([
    {"at": 2.0, "do": "consent_ask", "types": "AdvertisingIdentifier"},
    {"at": 2.5, "do": "consent_set", "types": "Profiling", "status": "Denied"},
    {"at": 2.6, "do": "snapshot", "label": "end"}])");
  auto events = Run(script, {"--privacy-dialog", "frames:30", "--adid", "refuse"});
  // The list holds neither a second identifier entry from the ask at 2.0 nor Profiling=Denied from
  // the set at 2.5.
  EXPECT_EQ(Statuses(events),
            (std::vector<std::string>{"AdvertisingIdentifier=Denied", "PrivacyPolicy=Granted", "Analytics=Granted",
                                      "Profiling=Granted", "Over16YearsOld=Granted"}));
  // The flag makes the test fail when no consent_result arrives at all; the loop alone would then
  // pass.
  bool answered = false;
  for (auto& e : events)
    if (e["type"] == "consent_result") {
      answered = true;
      EXPECT_EQ(e["states"], json::parse(R"([{"consentType": "AdvertisingIdentifier", "status": "Denied"}])"));
    }
  EXPECT_TRUE(answered);
  EXPECT_EQ(Snapshot(events, "end")["statuses"]["Profiling"], "Denied");  // set silently
}

// Unusable option values and a config file that is not JSON end the program with code 2. Valid
// JSON with a node of the wrong shape only costs the consent service, and the run still ends with
// 0.
TEST_F(ConsentRunnerTest, UnusableSettingsStopTheStart) {
  int code = 0;
  Run(json::array(), {"--adid", "sometimes"}, &code);
  EXPECT_EQ(code, 2);
  Run(json::array(), {"--locale", "xx_YY"}, &code);
  EXPECT_EQ(code, 2);
  // This parses as JSON, but the field holds a number where a list belongs, so the error comes up
  // when the node is read and not when the file is loaded.
  std::ofstream(dir / "broken.json") << R"({"consent": {"consentTypeViewConfigurations": 5}})";
  // A node that does not fit fails the consent service with its reason; the run goes on.
  auto events = Run(json::array({{{"at", 0.5}, {"do", "snapshot"}, {"label", "s"}}}),
                    {"--framework-config", (dir / "broken.json").string()}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(Snapshot(events, "s").contains("statuses"));
  bool reported = false;
  // The reason is only visible as log text, so the test looks for the part that names the field.
  for (auto& e : events)
    if (e["type"] == "log" && e["text"].get<std::string>().find(
                                  "field 'consentTypeViewConfigurations': expected a list") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);
  // A lone brace is incomplete JSON, so here the loading itself fails.
  std::ofstream(dir / "notjson.json") << "{";
  Run(json::array(), {"--framework-config", (dir / "notjson.json").string()}, &code);
  EXPECT_EQ(code, 2);
}

}  // namespace
