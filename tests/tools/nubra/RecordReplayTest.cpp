// A window run recorded under SDL's offscreen driver, replayed headless by the game binary
// without the ad server it spoke to: the replay writes the same events, frame for frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "platform/host/Host.h"
#include "platform/runtime/ProcessServices.h"
#include "tests/support/HostRun.h"
#include "tools/adserver/AdServer.h"
#include "tools/modules/AllModules.h"

namespace {

using nlohmann::json;

int RunBinary(const std::string& args) {
  int status = std::system((std::string(NUBRA_BINARY) + " " + args + " > /dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// What the player's hand does, pushed into SDL's queue as a desktop would: the window
// driver takes it at the next frame like any mouse, key or focus event.
void PushPlayerEvent(const json& step) {
  SDL_Window* window = GameWindow();
  if (!window) throw std::runtime_error("no window");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_Event e{};
  std::string what = step["what"];
  int x = int(step.value("x", 0.5) * w), y = int(step.value("y", 0.5) * h);
  if (what == "down" || what == "up") {
    e.type = what == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  } else if (what == "move") {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
  } else if (what == "key_down" || what == "key_up") {
    e.type = what == "key_down" ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = SDLK_w;
  } else {
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what == "focus_lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
  }
  e.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

// Events of a run with what only a window has (its size, the audio device, the draws of
// what it alone shows, like the ad stand-in's cards) and the test's own pushes left out,
// and the run's own save folder named alike.
std::vector<std::string> Comparable(const std::filesystem::path& file, const std::string& saveDir) {
  std::vector<std::string> out;
  for (json& e : Testing::ReadEventLines(file)) {
    if (e["type"] == "window" || e.value("text", "").find("audio device") != std::string::npos ||
        (e["type"] == "scenario_step" && e["do"] == "sdl"))
      continue;
    if (e.contains("render")) {
      e["render"].erase("visibleMeshes");
      e["render"].erase("culledMeshes");
    }
    std::string line = e.dump();
    for (size_t at; (at = line.find(saveDir)) != std::string::npos;) line.replace(at, saveDir.size(), "SAVE");
    out.push_back(line);
  }
  return out;
}

TEST(RecordReplayTest, AWindowRunReplaysHeadlessToTheSameEventsWithoutItsServer) {
  Testing::ScratchFolder dir("record-replay");
  const std::string recSave = (dir / "rec-save").string(), repSave = (dir / "rep-save").string();
  // The player's data the window run starts from: money from an earlier session.
  std::ofstream(dir / "earlier.json") << R"([{"at": 0.2, "do": "add_soft_currency", "amount": 777}])";
  ASSERT_EQ(RunBinary("--headless --seconds 1 --privacy-dialog frames:1 --save-dir " + recSave + " --script " +
                      (dir / "earlier.json").string()),
            0);

  AdServer::Server server({.dataDir = std::filesystem::path(NUBRA_SOURCE_DIR) / "data" / "adserver"});
  ASSERT_TRUE(server.Start());
  std::ofstream(dir / "window.json") << R"([
    {"at": 0.4, "do": "sdl", "recorded": false, "what": "key_down"}, {"at": 0.6, "do": "sdl", "recorded": false, "what": "key_up"},
    {"at": 1.5, "do": "start_game"},
    {"at": 2.0, "do": "sdl", "recorded": false, "what": "down", "x": 0.5, "y": 0.7},
    {"at": 2.2, "do": "sdl", "recorded": false, "what": "move", "x": 0.62, "y": 0.6},
    {"at": 2.5, "do": "joystick", "x": 0.3, "y": 1.0},
    {"at": 3.4, "do": "sdl", "recorded": false, "what": "up", "x": 0.62, "y": 0.6},
    {"at": 3.6, "do": "sdl", "recorded": false, "what": "focus_lost"}, {"at": 3.9, "do": "sdl", "recorded": false, "what": "focus_gained"},
    {"at": 4.5, "do": "snapshot", "label": "end"}])";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* display = std::getenv("DISPLAY");
  if (!display) setenv("DISPLAY", ":offscreen", 1);  // the host opens a window only with a display
  int code = 0;
  {
    Platform::ProcessServices::ResetAll();
    Platform::Host host;
    Nubra::RegisterAllModules(host);
    host.scenario().Register("sdl", "push a player's event into SDL's queue", PushPlayerEvent);
    host.SetStartScene("InitScene");
    testing::internal::CaptureStdout();
    code = Testing::RunHost(
        host, {"--seconds", "5", "--seed", "11", "--privacy-dialog", "frames:1", "--ad-server", server.BaseUrl(),
               "--web-view", "auto", "--save-dir", recSave, "--script", (dir / "window.json").string(), "--events",
               (dir / "window.jsonl").string(), "--record", (dir / "run.rec").string()});
    testing::internal::GetCapturedStdout();
  }
  if (!display) unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  server.Stop();
  ASSERT_EQ(code, 0);
  std::vector<json> windowEvents = Testing::ReadEventLines(dir / "window.jsonl");
  bool hadWindow = false;
  for (auto& e : windowEvents) hadWindow |= e["type"] == "window";
  if (!hadWindow) GTEST_SKIP() << "!!! NO WINDOW OR GL CONTEXT ON THIS MACHINE, RECORDING NOT TESTED";

  // The recording holds the player's hand, real frame times, the data it started from and
  // the server's answers.
  std::ifstream in(dir / "run.rec");
  json rec = json::parse(in);
  std::map<std::string, int> kinds;
  for (auto& s : rec["steps"])
    kinds[s["do"].get<std::string>() + (s.contains("phase") ? ":" + s["phase"].get<std::string>() : "")]++;
  EXPECT_GE(kinds["window_pointer:down"], 1);
  EXPECT_GE(kinds["window_pointer:move"], 1);
  EXPECT_GE(kinds["window_pointer:up"], 1);
  EXPECT_EQ(kinds["window_key"], 2);
  EXPECT_EQ(kinds["pause"], 1);
  EXPECT_EQ(kinds["resume"], 1);
  EXPECT_EQ(kinds["sdl"], 0) << "the test's own pushes are not the player's input";
  EXPECT_EQ(kinds["start_game"], 1);
  std::set<float> frameTimes(rec["frames"].begin(), rec["frames"].end());
  EXPECT_GT(frameTimes.size(), 3u) << "a window's frames take what they take";
  EXPECT_TRUE(rec["save"].contains("product.sav"));
  int answered = 0;
  for (auto& h : rec["http"]) answered += h["result"]["status"] == 200;
  EXPECT_GE(answered, 1) << "the ad server's answers travel with the recording";

  // The replay needs no "sdl" action: the pushes were never recorded, what they caused was.
  ASSERT_EQ(RunBinary("--script " + (dir / "run.rec").string() + " --save-dir " + repSave + " --events " +
                      (dir / "replay.jsonl").string()),
            0);
  auto a = Comparable(dir / "window.jsonl", recSave), b = Comparable(dir / "replay.jsonl", repSave);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << "first difference at line " << i << " (" << json::parse(a[i]).value("type", "")
                    << "): " << json::diff(json::parse(a[i]), json::parse(b[i])).dump();
      break;
    }
  // What the replay shows began from the recorded data: the earlier session's money.
  bool money = false;
  for (auto& line : b) money |= line.find("777") != std::string::npos;
  EXPECT_TRUE(money);
}

}  // namespace

namespace {

// The autopilot's presses are the program's own, not the player's: a recorded autopilot
// run replays with the autopilot pressing them again, once.
TEST(RecordReplayTest, AnAutopilotRunReplaysWithItsPressesMadeOnce) {
  Testing::ScratchFolder dir("record-autopilot");
  const std::string recSave = (dir / "rec-save").string(), repSave = (dir / "rep-save").string();
  ASSERT_EQ(RunBinary("--headless --autopilot --seconds 20 --seed 4 --privacy-dialog frames:1 --save-dir " + recSave +
                      " --events " + (dir / "rec.jsonl").string() + " --record " + (dir / "run.rec").string()),
            0);
  ASSERT_EQ(RunBinary("--script " + (dir / "run.rec").string() + " --save-dir " + repSave + " --events " +
                      (dir / "rep.jsonl").string()),
            0);
  std::ifstream in(dir / "run.rec");
  json rec = json::parse(in);
  for (auto& s : rec["steps"]) EXPECT_NE(s["do"], "window_pointer") << "a press of the autopilot was recorded";
  auto a = Comparable(dir / "rec.jsonl", recSave), b = Comparable(dir / "rep.jsonl", repSave);
  int presses = 0;
  for (auto& line : b) presses += line.find("\"autopilot_press\"") != std::string::npos;
  EXPECT_GE(presses, 1);
  EXPECT_EQ(a, b);
}

}  // namespace
