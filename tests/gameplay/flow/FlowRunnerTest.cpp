// The game flow as a player (or the panels) drive it: loads, starts, ends, revives, the
// level analytics and the saved progression.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/gameplay/flow/CityRun.h"

namespace {

using CityTesting::json;
using CityTesting::RunGame;

// Returns the parameters of the nth event of that name, counting from zero. `nth` drops only when
// the name matches, since && skips the decrement otherwise, so events of other names in between
// don't count. Too few matches give a null json, which fails a comparison instead of ending the
// test.
json Analytics(const CityTesting::Run& r, const std::string& name, int nth = 0) {
  for (const json& e : r.OfType("analytics"))
    if (e["name"] == name && nth-- == 0) return e["parameters"];
  return nullptr;
}

TEST(GameFlowRun, OneLevelFromStartToAReviveAndAWinSendsItsEventsOnce) {
  Testing::ScratchFolder dir("flow-run");
  // The two loads share the time 1.8 so that the second arrives while the first is still running.
  // Three kills stay below the kill target on purpose: the win at 3.4 must then leave the
  // progression alone.
  auto r = RunGame(dir, "run", json::parse(R"([
    {"at": 1.8, "do": "load_level"},
    {"at": 1.8, "do": "load_level"},
    {"at": 2.5, "do": "start_game"},
    {"at": 2.7, "do": "kill", "count": 3},
    {"at": 3, "do": "level_failed"},
    {"at": 3.1, "do": "level_failed"},
    {"at": 3.2, "do": "revive"},
    {"at": 3.3, "do": "revive"},
    {"at": 3.4, "do": "level_won"},
    {"at": 3.5, "do": "snapshot", "label": "won"},
    {"at": 3.7, "do": "load_level", "index": 0},
    {"at": 4.1, "do": "kill"},
    {"at": 4.2, "do": "snapshot", "label": "reloaded"},
    {"at": 4.3, "do": "start_game"},
    {"at": 4.4, "do": "level_won"},
    {"at": 4.5, "do": "load_level", "index": 10},
    {"at": 4.6, "do": "snapshot", "label": "end"}
  ])"),
                   "--seconds 5");
  ASSERT_EQ(r.exitCode, 0);
  // The second load while the first runs is refused with an error line.
  EXPECT_TRUE(r.Logged("'load_level' at 1.800000s failed: a level is already loading"));
  EXPECT_EQ(r.OfType("level_loaded").size(), 3u) << "start, one of the two overlapping loads, index 0";
  // Revive is refused outside the end of a level.
  EXPECT_TRUE(r.Logged("'revive' at 3.300000s failed: revive needs the EndGame state"));
  EXPECT_TRUE(r.Logged("'load_level' at 4.500000s failed: 'index' must be a level index from 0 to 9"));

  // The whole list is compared in order, so the repeated level_failed at 3.1 and the refused
  // revive at 3.3 must add nothing to it.
  EXPECT_EQ(r.AnalyticsNames(),
            (std::vector<std::string>{"level_start", "level_00_start", "level_failed", "video_for_continue",
                                      "level_complete", "level_00_completed", "level_start", "level_00_start",
                                      "level_complete", "level_00_completed"}));
  // The count is padded only in event names: a count of 0 gives "level_00_start" but a level_id of
  // "0".
  EXPECT_EQ(Analytics(r, "level_start"), json({{"level_id", "0"}, {"attempt", "1"}}));
  EXPECT_EQ(Analytics(r, "level_failed"), json({{"level_id", "0"}}));
  EXPECT_EQ(Analytics(r, "video_for_continue"), json({{"level_id", "0"}}));
  EXPECT_EQ(Analytics(r, "level_complete"),
            json({{"level_id", "0"}, {"attempt", "1"}, {"ads_watched_to_continue", "1"}}));
  // An empty object, not null: the numbered event was sent without parameters. A missing event
  // would come back as null and fail here.
  EXPECT_EQ(Analytics(r, "level_00_start"), json::object());
  // The next level's revives start from zero; the kill target was missed, so the attempt
  // counter keeps growing.
  EXPECT_EQ(Analytics(r, "level_start", 1), json({{"level_id", "0"}, {"attempt", "2"}}));
  EXPECT_EQ(Analytics(r, "level_complete", 1)["ads_watched_to_continue"], "0");

  // A won level below its kill target counts only as a finished game.
  json won = r.Snapshot("won")["level"];
  EXPECT_EQ(won["state"], 4);
  // One finished game although the level ended twice: the failure at 3.0 was revived, so only the
  // win counts. The attempt stored here as 1 is why the next start reports "2".
  EXPECT_EQ(won["progression"], json({{"levelProgression", 0},
                                      {"postGameLevelDoneCount", 0},
                                      {"totalLevelDoneCount", 0},
                                      {"totalGameDoneCount", 1},
                                      {"currentLevelAttemps", 1}}));
  // The reloaded level counts a kill once, from zero.
  EXPECT_EQ(r.Snapshot("reloaded")["level"]["counters"]["peopleKilled"], 1);

  std::vector<int> states;
  for (const json& e : r.OfType("game_state")) states.push_back(e["to"]);
  // Start gives 2, failure 4, revive 2, win 4, then the second start and win give 2 and 4. The
  // repeated failure must not add another 4.
  EXPECT_EQ(states, (std::vector<int>{2, 4, 2, 4, 2, 4}));
}

TEST(GameFlowRun, ReachingTheKillTargetAdvancesTheProgressionThenTheGameLoopsPastTheOnboarding) {
  Testing::ScratchFolder dir("flow-progress");
  // set_progression has to come before the load at 3.2, because a load without an index picks its
  // level from the stored progression.
  auto r = RunGame(dir, "run", json::parse(R"([
    {"at": 2, "do": "start_game"},
    {"at": 2.1, "do": "kill", "count": 20},
    {"at": 2.2, "do": "level_failed"},
    {"at": 2.3, "do": "level_done"},
    {"at": 2.4, "do": "snapshot", "label": "done"},
    {"at": 2.5, "do": "load_level"},
    {"at": 3, "do": "snapshot", "label": "next"},
    {"at": 3.1, "do": "set_progression", "levelProgression": 10, "postGameLevelDoneCount": 9, "totalLevelDoneCount": 98},
    {"at": 3.2, "do": "load_level"},
    {"at": 3.7, "do": "start_game"},
    {"at": 3.8, "do": "kill", "count": 90},
    {"at": 3.9, "do": "level_won"},
    {"at": 4, "do": "snapshot", "label": "looped"},
    {"at": 4.05, "do": "load_level"},
    {"at": 4.5, "do": "start_game"},
    {"at": 4.6, "do": "level_failed"},
    {"at": 4.7, "do": "level_done"},
    {"at": 4.8, "do": "snapshot", "label": "lost"}
  ])"),
                   "--seconds 5");
  ASSERT_EQ(r.exitCode, 0);
  // The level was failed, yet the 20 kills reached its target, so level_done still advances the
  // progression from 0 to 1 and resets the attempts.
  EXPECT_EQ(r.Snapshot("done")["level"]["progression"], json({{"levelProgression", 1},
                                                              {"postGameLevelDoneCount", 0},
                                                              {"totalLevelDoneCount", 1},
                                                              {"totalGameDoneCount", 1},
                                                              {"currentLevelAttemps", 0}}));
  EXPECT_EQ(r.Snapshot("next")["level"]["index"], 1);
  // Ten levels, two onboarding levels skipped: 2 + 9 mod 8 = 3.
  auto loads = r.OfType("level_loaded");
  // The loads are the one at boot and those at 2.5, 3.2 and 4.05, so loads[2] is the first one
  // made with the progression past the last level.
  ASSERT_EQ(loads.size(), 4u);
  EXPECT_EQ(loads[2]["index"], 3);
  // Template names count from 1 and indices from 0, so index 3 is level_04.
  EXPECT_EQ(loads[2]["template"], "levels/level_04");
  // A looped level only counts as a post-game level.
  json looped = r.Snapshot("looped")["level"]["progression"];
  // The progression stays at 10, the number of levels, while the win moves the post-game count
  // from 9 to 10 and the total from 98 to 99.
  EXPECT_EQ(looped["levelProgression"], 10);
  EXPECT_EQ(looped["postGameLevelDoneCount"], 10);
  EXPECT_EQ(looped["totalLevelDoneCount"], 99);
  // Count 98 still has its numbered events; from 99 on only the plain ones are sent.
  auto names = r.AnalyticsNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "level_98_start"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "level_98_completed"), names.end());
  for (const std::string& n : names) EXPECT_EQ(n.find("level_99"), std::string::npos) << n;
  // The third start, at 4.5, follows the win that raised the total to 99.
  EXPECT_EQ(Analytics(r, "level_start", 2), json({{"level_id", "99"}, {"attempt", "1"}}));
  // The lost level changes only the count of finished games.
  json lost = r.Snapshot("lost")["level"]["progression"];
  EXPECT_EQ(lost["totalLevelDoneCount"], 99);
  EXPECT_EQ(lost["postGameLevelDoneCount"], 10);
  // Compared with the earlier snapshot, so the check holds whatever the count was before.
  EXPECT_EQ(lost["totalGameDoneCount"], looped["totalGameDoneCount"].get<int>() + 1);
  EXPECT_EQ(lost["currentLevelAttemps"], 1);
}

TEST(GameFlowRun, ThreatRisesWithKillsAndTheDebugCameraCyclesThroughItsOffsets) {
  Testing::ScratchFolder dir("flow-threat");
  auto r = RunGame(dir, "run", json::parse(R"([
    {"at": 2, "do": "start_game"},
    {"at": 2.1, "do": "kill", "count": 25},
    {"at": 2.2, "do": "next_cam"},
    {"at": 2.2, "do": "next_cam"},
    {"at": 2.25, "do": "snapshot", "label": "two"},
    {"at": 2.3, "do": "next_cam"},
    {"at": 2.35, "do": "snapshot", "label": "close"},
    {"at": 2.4, "do": "next_cam"},
    {"at": 2.45, "do": "snapshot", "label": "back"}
  ])"),
                   "--seconds 2.5");
  ASSERT_EQ(r.exitCode, 0);
  std::vector<int> at;
  for (const json& e : r.OfType("threat")) at.push_back(e["peopleKilled"]);
  // Every 6 kills, the first at 6 (data/app/config.json).
  EXPECT_EQ(at, (std::vector<int>{6, 12, 18, 24}));
  // 25 kills pass four multiples of 6, the last at 24, and the 25th adds nothing.
  EXPECT_EQ(r.Snapshot("two")["level"]["threatLevel"], 4);
  // Three debug offsets: two steps, then the close camera, then back to the first offset.
  auto cam = [&](const char* label) {
    // A copy, not a reference: Snapshot returns a temporary that is gone after this statement.
    json l = r.Snapshot(label)["level"];
    return std::make_pair(l["debugCamIndex"].get<int>(), l["fpsCam"].get<bool>());
  };
  EXPECT_EQ(cam("two"), std::make_pair(2, false));
  EXPECT_EQ(cam("close"), std::make_pair(2, true));
  EXPECT_EQ(cam("back"), std::make_pair(0, false));
}

// A copy of the shipped data with one JSON file changed by `edit`.
template <class F>
std::filesystem::path DataWith(const Testing::ScratchFolder& dir, const std::string& name, const std::string& file,
                               F edit) {
  namespace fs = std::filesystem;
  fs::path data = dir / name;
  // Without an overwrite option the copy throws if a file already exists, so each call within one
  // folder needs its own `name`.
  fs::copy(fs::path(NUBRA_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
  json doc = json::parse(std::ifstream(data / file));
  // `edit` must take the document by reference; a lambda taking it by value would compile and
  // leave the file unchanged.
  edit(doc);
  // The temporary stream closes at the end of the statement, so the file is fully written before a
  // game run reads it.
  std::ofstream(data / file) << doc.dump();
  return data;
}

// Starts the game without a script and puts what it printed in `out`. Returns its exit code, or -1
// if it did not exit normally, so a crash can't pass for a refused start.
int StartWith(const std::filesystem::path& data, const Testing::ScratchFolder& dir, std::string& out) {
  const std::string log = (dir / "start.log").string();
  // The order of the redirections matters: stdout goes to the log first, then stderr follows it
  // there. Each run truncates the log, so `out` holds the text of the latest run only.
  const std::string command = std::string(NUBRA_BINARY) + " --headless --seconds 1 --data " + data.string() +
                              " --save-dir " + (dir / "save").string() + " > " + log + " 2>&1";
  int status = std::system(command.c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  out = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameFlowRun, UnplayableLevelDataStopsTheStartNamingTheFileAndField) {
  Testing::ScratchFolder dir("flow-bad-data");
  std::string out;
  auto noLevels = DataWith(dir, "no-levels", "app/catalogue.json", [](json& c) { c["gameLevels"] = json::array(); });
  EXPECT_EQ(StartWith(noLevels, dir, out), 2);
  EXPECT_NE(out.find("'app/catalogue.json': field 'gameLevels' lists no level"), std::string::npos) << out;
  // The broken template is not that of the first level, so the error has to come from checking the
  // level data at start, not from playing that level.
  auto noCity = DataWith(dir, "no-city", "templates/levels/level_03.json",
                         [](json& l) { l["components"][0]["chunkManager"] = nullptr; });
  EXPECT_EQ(StartWith(noCity, dir, out), 2);
  EXPECT_NE(out.find("level template 'levels/level_03'"), std::string::npos) << out;
  EXPECT_NE(out.find("Level field 'chunkManager' is not set"), std::string::npos) << out;
}

}  // namespace
