// The game binary playing a level headless: keys found on the street reach the saved keys
// when the level counts as done (2 + 2 give 3, and only once; a missed target banks
// nothing), the fever gauge filled by kills, the stars by threat, bills reaching the
// money counter, the sounds played on their mixer groups, and the play screen checked
// by its pixels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/render/GLContext.h"
#include "tests/support/GameRun.h"
#include "tests/support/HostRun.h"
#include "tests/support/Picture.h"

namespace {

using nlohmann::json;

std::vector<json> RunGame(const Testing::ScratchFolder& dir, const std::string& name, const json& script,
                          double seconds) {
  return Testing::RunGameBinary(dir, name, script.dump(), seconds, 5);
}

using Testing::OfType;

json Step(double at, const std::string& action, json extra = json::object()) {
  extra["at"] = at;
  extra["do"] = action;
  return extra;
}

// Saved keys 2, two keys picked up on the street, then the level counted (twice).
json KeysScript(int kills, const std::string& shot = "") {
  json s = json::array({Step(1.0, "add_keys", {{"n", 2}}), Step(2.5, "click", {{"name", "StartButton"}}),
                        Step(2.6, "pickup", {{"kind", "key"}, {"ahead", 14}}),
                        Step(2.6, "pickup", {{"kind", "key"}, {"ahead", 24}}), Step(4.45, "snapshot"),
                        Step(4.5, "kill", {{"count", kills}}), Step(4.6, "set_threat", {{"level", 2}}),
                        Step(4.7, "kill_pedestrian"), Step(4.75, "snapshot"), Step(6.0, "snapshot"),
                        Step(6.2, "level_done"), Step(6.3, "level_done"), Step(6.5, "snapshot")});
  if (!shot.empty()) s.push_back(Step(5.2, "screenshot", {{"file", shot}}));
  return s;
}

TEST(HudRun, KeysFoundReachTheSavedKeysOnceWhenTheLevelCountsAsDoneUpToThree) {
  Testing::ScratchFolder dir("hud-keys");
  struct Case {
    int kills;
    int keysAfter;
  } cases[] = {{20, 3}, {3, 2}};  // level 1 needs 20 kills
  for (const Case& c : cases) {
    auto events = RunGame(dir, "keys" + std::to_string(c.kills), KeysScript(c.kills), 6.8);
    auto snaps = OfType(events, "snapshot");
    ASSERT_EQ(snaps.size(), 4u);
    EXPECT_EQ(snaps[0]["hud"]["savedKeys"], 2);
    EXPECT_EQ(snaps[0]["hud"]["keys"], 2) << "both street keys picked up";
    EXPECT_EQ(snaps[3]["app"]["saved"]["keyCount"], c.keysAfter) << c.kills << " kills";
    int banked = 0;
    for (auto& e : OfType(events, "keys")) banked += e.value("source", "") == "level_done";
    EXPECT_EQ(banked, c.keysAfter == 3 ? 1 : 0) << "banked once, only when the target was reached";
  }
}

TEST(HudRun, KillsFillTheFeverStarsFollowTheThreatAndBillsReachTheCounterWithTheirSounds) {
  Testing::ScratchFolder dir("hud-play");
  auto events = RunGame(dir, "play", KeysScript(20), 6.8);
  auto snaps = OfType(events, "snapshot");
  ASSERT_EQ(snaps.size(), 4u);
  // The chunks around the car laid money (and keys, while the slots have room) in the streets.
  EXPECT_GT(snaps[0]["pickups"]["cash"].get<int>(), 0);
  EXPECT_LE(snaps[0]["pickups"]["keys"].get<int>(), 1) << "with two keys saved, the streets hold at most the third";
  // Fever: the first kills fill a fifth each; the fifth starts fever mode.
  auto fills = OfType(events, "fever_fill");
  ASSERT_GE(fills.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(fills[size_t(i)]["target"].get<double>(), 0.2 * (i + 1), 1e-4);
  auto fever = OfType(events, "fever");
  ASSERT_FALSE(fever.empty());
  EXPECT_TRUE(fever[0]["active"].get<bool>());
  // Stars by the level's threat, HUD shown while playing.
  const json& hud = snaps[1]["hud"];
  EXPECT_TRUE(hud["shown"].get<bool>());
  EXPECT_EQ(hud["stars"], std::min(5, snaps[1]["level"]["threatLevel"].get<int>()));
  EXPECT_GE(snaps[1]["level"]["threatLevel"].get<int>(), 2);
  // The paid kill's bill flies, then reaches the counter, which shows the level's money.
  EXPECT_GE(hud["billsFlying"].get<int>(), 1);
  EXPECT_EQ(snaps[2]["hud"]["billsFlying"], 0);
  EXPECT_EQ(snaps[2]["hud"]["moneyShown"], snaps[2]["hud"]["money"]);
  EXPECT_GT(snaps[2]["hud"]["money"].get<int>(), 0);
  // The sounds, each on its group.
  std::map<std::string, std::string> groups;
  for (auto& a : OfType(events, "audio")) groups[a["clip"].get<std::string>()] = a["group"].get<std::string>();
  for (const char* clip : {"audio/sfx/engine_loop.wav", "audio/sfx/key.wav", "audio/sfx/bill.wav",
                           "audio/sfx/pedestrian_hit.wav", "audio/sfx/fever.wav"})
    EXPECT_EQ(groups[clip], "Sfx") << clip;
  EXPECT_EQ(groups["audio/music/menu_loop.wav"], "Music");
  EXPECT_EQ(groups["audio/music/play_loop.wav"], "Music");
  // The engine follows the car's speed: up from its idle pitch once driving.
  const json& sounds = snaps[2]["sounds"];
  EXPECT_GT(sounds["enginePitch"].get<double>(), 1.2);
  EXPECT_TRUE(sounds["loops"].contains("Engine"));
  EXPECT_TRUE(sounds["loops"].contains("PlayMusic"));
  EXPECT_FALSE(sounds["loops"].contains("MenuMusic")) << "the menu's music faded out";
}

// A window run (SDL's offscreen video and file-writing audio drivers): the mix a player
// hears while starting and playing a level is there, and never clips.
TEST(HudRun, AWindowRunIsHeardAndNeverClips) {
  std::string error;
  if (!Platform::OffscreenGL::Create(64, 64, &error))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, THE WINDOW RUN IS NOT TESTED: " << error;
  Testing::ScratchFolder dir("hud-window");
  const std::string audio = (dir / "mix.raw").string();
  json script = json::array({Step(2.5, "click", {{"name", "StartButton"}}), Step(3.0, "kill_pedestrian"),
                             Step(3.2, "pickup", {{"kind", "key"}, {"ahead", 12}})});
  std::ofstream(dir / "window.script.json") << script.dump();
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + audio + " " +
                              std::string(NUBRA_BINARY) + " --seconds 6 --seed 5 --save-dir " +
                              (dir / "save").string() + " --script " + (dir / "window.script.json").string() +
                              " --events " + (dir / "window.jsonl").string() + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::vector<float> left;
  {
    std::ifstream raw(audio, std::ios::binary);
    float frame[2];
    while (raw.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
  }
  ASSERT_GT(left.size(), 44100u / 4) << "the window mixed at least a quarter of a second";
  float peak = 0;
  double energy = 0;
  for (size_t i = left.size() / 2; i < left.size(); ++i) {
    peak = std::max(peak, std::abs(left[i]));
    energy += double(left[i]) * left[i];
  }
  for (float v : left) peak = std::max(peak, std::abs(v));
  const double rms = std::sqrt(energy / double(left.size() - left.size() / 2));
  EXPECT_GT(rms, 0.01) << "music, engine and effects are heard";
  EXPECT_LT(peak, 0.99f) << "many sounds at once stay under the ceiling";
}

using Testing::Picture;

// The play screen at a phone's size: the kill counter's white count, the gold stars lit by
// threat, the coin, the blue and red versus bar, the coloured fever ring and the three
// keys found, each where it belongs; the city shows through the middle.
TEST(HudRun, ThePlayScreenShowsItsGaugesWhereTheyBelong) {
  std::string error;
  if (!Platform::OffscreenGL::Create(64, 64, &error))
    GTEST_SKIP() << "!!! NO GL CONTEXT ON THIS MACHINE, SCREENSHOTS NOT TESTED: " << error;
  Testing::ScratchFolder dir("hud-shot");
  const char* keep = std::getenv("NUBRA_KEEP_SHOT");
  const std::string file = keep ? std::string(keep) : (dir / "play.png").string();
  RunGame(dir, "shot", KeysScript(20, file), 5.5);
  Picture p;
  ASSERT_TRUE(p.Load(file)) << "no screenshot";
  ASSERT_EQ(p.w, 720);
  ASSERT_EQ(p.h, 1280);
  auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  auto gold = [](const uint8_t* c) { return c[0] > 220 && c[1] > 160 && c[1] < 230 && c[2] < 110; };
  auto blue = [](const uint8_t* c) { return c[2] > 200 && c[0] < 90 && c[1] > 100 && c[1] < 180; };
  auto red = [](const uint8_t* c) { return c[0] > 200 && c[1] < 110 && c[2] < 120; };
  auto navy = [](const uint8_t* c) { return c[0] < 60 && c[1] < 60 && c[2] < 90; };
  // Kill counter: "20/20" in white on its navy pill, top centre.
  EXPECT_GT(p.Count(white, 330, 30, 500, 100), 400) << "the kill count";
  EXPECT_GT(p.Count(navy, 250, 30, 470, 100), 3000) << "the counter's pill";
  // Stars: at least two of five lit gold, right to left.
  EXPECT_GT(p.Count(gold, 410, 110, 500, 160), 600) << "the last two stars lit";
  // Money: the gold coin at the right.
  EXPECT_GT(p.Count(gold, 520, 30, 590, 100), 1000) << "the coin";
  // Versus bar: the player's blue share on the left, the rival's red on the right.
  EXPECT_GT(p.Count(blue, 210, 176, 330, 220), 1500) << "the player's share";
  EXPECT_GT(p.Count(red, 420, 176, 520, 220), 300) << "the rival's share";
  // Keys: the three slots of the top-left pill hold gold keys (two saved, two found → full).
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_GT(p.Count(gold, 34 + slot * 52, 40, 86 + slot * 52, 96), 150) << "key slot " << slot;
  // The middle of the screen is the city, not UI.
  EXPECT_LT(p.Count(navy, 100, 400, 620, 1100), 200 * 520 / 10);
}

}  // namespace
