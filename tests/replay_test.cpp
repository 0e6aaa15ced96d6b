// The headless runner: every shipped level is won by its replay, the campaign replay reaches its end,
// a walk into a spike pit is lost, and frames can be saved as pictures; the replay finder's runs win,
// and it finds the shipped replays again.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "datafile/datafile.h"
#include "files/files.h"
#include "input/input.h"
#include "platform/clock.h"
#include "render/draw.h"
#include "render/overlay.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/par.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

namespace {

constexpr int RUN_LIMIT_S = 120;

struct replay_result {
  int status;
  std::string output;
  std::map<std::string, std::string> fields;  // "outcome: won" and the like
};

std::string source_path(const std::string &relative) {
  return std::string(KEYHOP_SOURCE_DIR) + "/" + relative;
}

// Runs one of the tools built beside the game, its output kept in dir, the test's temporary folder.
replay_result run_tool(const std::string &dir, const std::string &tool, const std::string &args) {
  std::string out = dir + "/tool-output.txt";
  std::string command = "timeout " + std::to_string(RUN_LIMIT_S) + " " + game_dir() + "/" + tool + " " +
                        args + " >" + out + " 2>&1";
  int raw = std::system(command.c_str());
  replay_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", {}};
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    r.output += line + "\n";
    size_t colon = line.find(": ");
    if (colon != std::string::npos && line.rfind("trace ", 0) != 0)
      r.fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return r;
}

replay_result run_replay(const std::string &dir, const std::string &level, const std::string &replay,
                         const std::string &options = "") {
  return run_tool(dir, "keyhop-replay", options + " " + level + " " + replay);
}

void write_text(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// A floor with a pit of three spikes in it, a few steps right of the start; the exit lies beyond.
void write_spike_pit_level(const std::string &path) {
  fresh_run();
  const int floor_row = 10;
  for (int c = 0; c < 30; c++) cell(c, floor_row) = T_WALL1;
  for (int c = 9; c <= 13; c++) cell(c, floor_row + 2) = T_WALL1;
  for (int c = 10; c <= 12; c++) {
    cell(c, floor_row) = T_EMPTY;
    cell(c, floor_row + 1) = T_SPIKE;
  }
  cell(9, floor_row + 1) = T_WALL1;
  cell(13, floor_row + 1) = T_WALL1;
  cell(2, floor_row - 1) = T_START;
  cell(25, floor_row - 1) = T_EXIT;
  write_level(path);
}

std::vector<std::string> campaign_names(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> names;
  std::string word;
  while (in >> word) names.push_back(word);
  return names;
}

}  // namespace

TEST(Replay, EveryShippedLevelIsWonByItsReplay) {
  std::string dir = temp_dir();
  int levels_seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(source_path("levels"))) {
    if (entry.path().extension() != ".lvl") continue;
    levels_seen++;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::string replay = source_path("levels/replays/" + name + ".rep");
    ASSERT_TRUE(std::filesystem::exists(replay)) << "every shipped level needs a winning replay";
    replay_result r = run_replay(dir, game_dir() + "/" + name + ".maz", replay);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.fields["outcome"], "won") << r.output;
    EXPECT_EQ(r.fields["losses"], "0");
    EXPECT_GT(std::stoi(r.fields["health"]), 0);
  }
  EXPECT_GT(levels_seen, 0);
}

// Every shipped replay against its golden result, levels/replays/NAME.result: the runner's whole report,
// line by line, so that any change of a rule shows as a changed line. scripts/update-golden.sh rewrites
// them when an issue asks for a change of the rules.
TEST(Replay, ShippedReplaysGiveTheirGoldenResults) {
  std::string dir = temp_dir();
  int replays_seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(source_path("levels/replays"))) {
    if (entry.path().extension() != ".rep") continue;
    replays_seen++;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    // NAME.rep plays the level NAME.lvl, built as NAME.maz, or else the campaign NAME.cpn.
    bool level = std::filesystem::exists(source_path("levels/" + name + ".lvl"));
    ASSERT_TRUE(level || std::filesystem::exists(source_path("levels/" + name + ".cpn")))
        << "a shipped replay plays a shipped level or campaign of its name";
    std::string golden_path = source_path("levels/replays/" + name + ".result");
    ASSERT_TRUE(std::filesystem::exists(golden_path)) << "run scripts/update-golden.sh to write it";
    std::vector<std::string> golden;
    std::ifstream golden_in(golden_path);
    for (std::string line; std::getline(golden_in, line);) golden.push_back(line);

    replay_result r =
        run_replay(dir, game_dir() + "/" + name + (level ? ".maz" : ".cpn"), entry.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> got;
    std::istringstream got_in(r.output);
    for (std::string line; std::getline(got_in, line);) got.push_back(line);
    for (size_t i = 0; i < std::max(golden.size(), got.size()); i++) {
      std::string want = i < golden.size() ? golden[i] : "(no line)";
      std::string now = i < got.size() ? got[i] : "(no line)";
      EXPECT_EQ(now, want) << name << ".result line " << i + 1 << " changed";
    }
  }
  EXPECT_GT(replays_seen, 0);
}

TEST(Replay, CampaignReplayLosesRetriesAndReachesTheEnd) {
  std::string cpn = source_path("levels/campaign.cpn");
  std::vector<std::string> names = campaign_names(cpn);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), END_MARKER);
  for (size_t i = 0; i + 1 < names.size(); i++) {
    std::string stem = std::filesystem::path(names[i]).stem().string();
    EXPECT_TRUE(std::filesystem::exists(source_path("levels/" + stem + ".lvl")))
        << names[i] << " is not shipped";
  }

  std::string dir = temp_dir();
  replay_result r = run_replay(dir, game_dir() + "/campaign.cpn", source_path("levels/replays/campaign.rep"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.fields["outcome"], "end") << r.output;
  EXPECT_EQ(r.fields["levels_won"], std::to_string(names.size() - 1));
  EXPECT_GE(std::stoi(r.fields["losses"]), 1) << "the campaign replay is meant to lose once and retry";
}

TEST(Replay, WalkingIntoASpikePitIsALossAndEnterRetries) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  // Settle, walk right into the pit, then stand among the spikes far longer than three hits take.
  write_text(dir + "/lose.rep", "8 .\n150 R\n3000 .\n");
  replay_result lost = run_replay(dir, dir + "/pit.maz", dir + "/lose.rep");
  ASSERT_EQ(lost.status, 0) << lost.output;
  EXPECT_EQ(lost.fields["outcome"], "lost") << lost.output;
  EXPECT_EQ(lost.fields["health"], "0");
  EXPECT_EQ(lost.fields["losses"], "1");
  EXPECT_LT(std::stoi(lost.fields["play_frames"]), std::stoi(lost.fields["frames"]))
      << "the frames after the loss wait on the losing screen";

  // Enter on the losing screen starts the level again, with full health, and the walk loses again.
  write_text(dir + "/retry.rep", "8 .\n150 R\n3000 .\n1 E\n20 .\n");
  replay_result retried = run_replay(dir, dir + "/pit.maz", dir + "/retry.rep");
  EXPECT_EQ(retried.fields["outcome"], "unfinished") << retried.output;
  EXPECT_EQ(retried.fields["losses"], "1");
  EXPECT_EQ(retried.fields["health"], std::to_string(START_HEALTH));

  // The same walk jumping over the pit wins.
  write_text(dir + "/win.rep", "8 .\n60 R\n100 RU\n400 R\n");
  replay_result won = run_replay(dir, dir + "/pit.maz", dir + "/win.rep");
  EXPECT_EQ(won.fields["outcome"], "won") << won.output;
  // The frames after the win look at the winning screen, as in the game, until the replay runs out (M50).
  EXPECT_EQ(won.fields["frames"], "568");
  EXPECT_LT(std::stoi(won.fields["play_frames"]), 568);
}

// The runner finds a campaign's names as the game does: beside the campaign when the game's folder, where
// the runner works, has none of them; a name found in neither is named with both folders (M49).
TEST(Replay, ACampaignsNamesAreFoundBesideIt) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  write_text(dir + "/mine.cpn", "pit.maz\n-end\n");
  write_text(dir + "/gap.cpn", "gone.maz\n-end\n");
  write_text(dir + "/win.rep", "8 .\n60 R\n100 RU\n400 R\n10 E\n");
  replay_result played = run_replay(dir, dir + "/mine.cpn", dir + "/win.rep");
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(played.fields["outcome"], "end") << played.output;
  EXPECT_EQ(played.fields["levels_won"], "1");

  replay_result gap = run_replay(dir, dir + "/gap.cpn", dir + "/win.rep");
  EXPECT_EQ(gap.status, 1);
  EXPECT_EQ(gap.output, "gone.maz does not exits.  Looked in " +
                            std::filesystem::canonical(game_dir()).string() + " and in " + dir + ".\n");
}

// A recording that ends with result lines is checked against the run: the same result says so, and any
// field that differs is named, the first in the runner's order, with status 1.
TEST(Replay, ARecordingsResultIsChecked) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  const std::string walk = "8 .\n150 R\n3000 .\n1 E\n20 .\n";
  write_text(dir + "/walk.rep", walk);
  replay_result plain = run_replay(dir, dir + "/pit.maz", dir + "/walk.rep");
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_EQ(plain.output.find("recording"), std::string::npos) << "no result lines, nothing checked";
  const char *order[] = {"outcome", "level",  "frames", "play_frames", "levels_won",
                         "losses",  "health", "keys",   "checksum",    "path"};
  auto recording = [&](const std::map<std::string, std::string> &changed) {
    std::string text = walk;
    for (const char *name : order)
      text += std::string("# result ") + name + ": " +
              (changed.count(name) ? changed.at(name) : plain.fields[name]) + "\n";
    return text;
  };
  write_text(dir + "/same.rep", recording({}));
  replay_result same = run_replay(dir, dir + "/pit.maz", dir + "/same.rep");
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("recording: the same result\n"), std::string::npos) << same.output;

  const struct {
    std::map<std::string, std::string> changed;
    std::string named;
  } cases[] = {
      {{{"outcome", "won"}}, "outcome: recorded won, played unfinished"},
      {{{"frames", "3180"}}, "frames: recorded 3180, played " + plain.fields["frames"]},
      {{{"checksum", "0000000000000000"}}, "checksum: recorded 0000000000000000, played "},
      {{{"losses", "2"}, {"health", "1"}}, "losses: recorded 2, played 1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.named);
    write_text(dir + "/differs.rep", recording(c.changed));
    replay_result r = run_replay(dir, dir + "/pit.maz", dir + "/differs.rep");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(dir + "/differs.rep: this run differs from the recording at " + c.named),
              std::string::npos)
        << r.output;
  }
}

TEST(Replay, SavesChosenFramesAsPictures) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  write_text(dir + "/lose.rep", "8 .\n150 R\n3000 .\n");
  replay_result first = run_replay(dir, dir + "/pit.maz", dir + "/lose.rep");
  int last_play_frame = std::stoi(first.fields["play_frames"]);

  std::string options = "--frame 5 " + dir + "/play.bmp --frame 5 " + dir + "/play.png --frame " +
                        std::to_string(last_play_frame + 1) + " " + dir + "/lost.bmp";
  replay_result r = run_replay(dir, dir + "/pit.maz", dir + "/lose.rep", options);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.fields["checksum"], first.fields["checksum"]) << "saving pictures must not change the run";

  PALETTE pal;
  BITMAP *play = load_bitmap((dir + "/play.bmp").c_str(), pal);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->w, SCREEN_W_PX);
  EXPECT_EQ(play->h, SCREEN_H_PX);
  // Open sky above the start, and the status strip's right end where no text reaches.
  EXPECT_EQ(getpixel(play, 300, 20), COL_BACKGROUND);
  EXPECT_EQ(getpixel(play, SCREEN_W_PX - 1, SCREEN_H_PX - 1), COL_BLACK);
  destroy_bitmap(play);

  BITMAP *lost = load_bitmap((dir + "/lost.bmp").c_str(), pal);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(getpixel(lost, 0, 0), COL_END_SCREEN);
  destroy_bitmap(lost);

  std::ifstream png(dir + "/play.png", std::ios::binary);
  std::string head(24, '\0');
  png.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(head.substr(12, 4), "IHDR");
  EXPECT_EQ(static_cast<unsigned char>(head[18]) * 256 + static_cast<unsigned char>(head[19]), SCREEN_W_PX);
  EXPECT_EQ(static_cast<unsigned char>(head[22]) * 256 + static_cast<unsigned char>(head[23]), SCREEN_H_PX);
}

TEST(Replay, BadReplayTextNamesLineAndColumn) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  struct bad_case {
    const char *text;
    const char *where;
    const char *says;
  };
  const bad_case cases[] = {
      {"8 .\n10 RX\n", ":2:5: ", "unknown key 'X'"},
      {"# fine\nR 10\n", ":2:1: ", "frame count"},
      {"0 R\n", ":1:1: ", "frame count"},
      {"5\n", ":1:2: ", "held keys"},
      {"5 R L\n", ":1:5: ", "after the keys"},
  };
  for (const bad_case &c : cases) {
    SCOPED_TRACE(c.text);
    write_text(dir + "/bad.rep", c.text);
    replay_result r = run_replay(dir, dir + "/pit.maz", dir + "/bad.rep");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(dir + "/bad.rep" + c.where), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.fields.count("outcome"), 0u);
  }
}

TEST(Solve, FindsARunThatTheRunnerWinsWithoutAHit) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  write_text(dir + "/pit.way", "# the far side of the pit, then the exit\n15 9 16 9\nexit\n");
  replay_result solved = run_tool(dir, "keyhop-solve", dir + "/pit.maz " + dir + "/pit.way");
  ASSERT_EQ(solved.status, 0) << solved.output;
  // The tool's output holds the replay and, from standard error, its progress lines, which are no runs.
  std::ofstream(dir + "/found.rep") << solved.output.substr(solved.output.find("# A run of"));
  replay_result r = run_replay(dir, dir + "/pit.maz", dir + "/found.rep");
  EXPECT_EQ(r.fields["outcome"], "won") << r.output;
  EXPECT_EQ(r.fields["health"], std::to_string(START_HEALTH));

  // A wall far higher than a jump between the start and the pit: the finder says so and fails.
  for (int row = 0; row < 10; row++) cell(5, row) = T_WALL1;
  write_level(dir + "/walled.maz");
  replay_result stuck =
      run_tool(dir, "keyhop-solve", "--nodes 5000 " + dir + "/walled.maz " + dir + "/pit.way");
  EXPECT_NE(stuck.status, 0);
  EXPECT_NE(stuck.output.find("NOT reached"), std::string::npos) << stuck.output;
}

// The shipped replays guard the rules and stay as they are; the finder, steered by the same waypoints, finds
// a winning run no longer than each of them, so that a state it keeps too little of shows here.
TEST(Solve, FindsEachShippedReplayOrAShorterWinningOne) {
  std::string dir = temp_dir();
  int levels_seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(source_path("levels/replays"))) {
    if (entry.path().extension() != ".way") continue;
    levels_seen++;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::string level = game_dir() + "/" + name + ".maz";
    std::string command = "timeout " + std::to_string(RUN_LIMIT_S) + " " + game_dir() + "/keyhop-solve " +
                          level + " " + entry.path().string() + " >" + dir + "/found.rep 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    replay_result found = run_replay(dir, level, dir + "/found.rep");
    replay_result shipped = run_replay(dir, level, source_path("levels/replays/" + name + ".rep"));
    EXPECT_EQ(found.fields["outcome"], "won");
    ASSERT_EQ(shipped.fields["outcome"], "won");
    EXPECT_LE(std::stol(found.fields["play_frames"]), std::stol(shipped.fields["play_frames"]));
  }
  EXPECT_GT(levels_seen, 0);
}

std::string read_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The designer's check on each shipped level, with no waypoints: it says the level can be won in the
// time of the run it writes beside the level, the runner wins that run in as many play frames, and the
// par it writes is the one kept with the golden results, which the build puts beside the game's level.
TEST(Check, WinsEachShippedLevelWithARunTheRunnerWinsAndItsPar) {
  std::string dir = temp_dir();
  int levels_seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(source_path("levels"))) {
    if (entry.path().extension() != ".lvl") continue;
    levels_seen++;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::filesystem::copy_file(game_dir() + "/" + name + ".maz", dir + "/" + name + ".maz");
    replay_result checked = run_tool(dir, "keyhop-level", "check " + dir + "/" + name + ".maz");
    ASSERT_EQ(checked.status, 0) << checked.output;
    EXPECT_EQ(checked.fields["replay"], dir + "/" + name + ".solved.rep");
    replay_result won = run_replay(dir, dir + "/" + name + ".maz", dir + "/" + name + ".solved.rep");
    EXPECT_EQ(won.fields["outcome"], "won") << won.output;
    long frames = std::stol(won.fields["play_frames"]);
    EXPECT_EQ(checked.fields["can be won"], time_text(frames) + " s");
    std::string par = read_text(dir + "/" + name + ".par");
    EXPECT_EQ(par, read_text(source_path("levels/replays/" + name + ".par")));
    fresh_run();
    ASSERT_TRUE(read_level_file((dir + "/" + name + ".maz").c_str(), enemy, sizeof(enemy)));
    uint64_t hash = level_content_hash();
    EXPECT_EQ(par_in_text(par, hash), frames);
    EXPECT_EQ(level_par(game_dir() + "/" + name + ".maz", hash), frames);
  }
  EXPECT_GT(levels_seen, 0);
}

// The key hangs over the edge of a pit of spikes, straight under the shaft the way comes down: the
// quickest way to it takes it falling, too late to get out of the pit again. The check goes on to take
// it where the player lives on, and wins.
TEST(Check, AKeyTakenOnTheWayIntoSpikesIsNoPlaceToGoOnFrom) {
  std::string dir = temp_dir();
  fresh_run();
  // Rows 10 on, columns 15 on, as the level text draws them; the rest is steel.
  // clang-format off
  const char *rows[] = {
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%.............S.%%%%%%%%%%%%%%%%%%%",
      "%%%.....##########%%%%%%%%%%%%%%%%%%%",
      "%%%.....##########%%%%%%%%%%%%%%%%%%%",
      "%%%.....%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%...............%%%%%%%%%%%%%%%%%%%",
      "%%%##########.....%%%%%%%%%%%%%%%%%%%",
      "%%%##########.....%%%%%%%%%%%%%%%%%%%",
      "%%%##########.....%%%%%%%%%%%%%%%%%%%",
      "%%%%%%%%%%%%%.....%%%%%%%%%%%%%%%%%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%...............%.....%.........%%%",
      "%%%.....................%.........%%%",
      "%%%.....................%.........%%%",
      "%%%.....................%.........%%%",
      "%%%.................a...A..E......%%%",
      "%%%#############.....########.....%%%",
      "%%%#############.....########.....%%%",
      "%%%#############^^^^^########.....%%%",
      "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%.....%%%",
  };
  // clang-format on
  const std::map<char, int32_t> codes = {{'.', T_EMPTY}, {'#', T_WALL1}, {'%', T_WALL3}, {'S', T_START},
                                         {'E', T_EXIT},  {'a', T_KEY1},  {'A', T_DOOR1}, {'^', T_SPIKE}};
  for (int i = 0; i < MAP_CELLS; i++) map[i] = T_WALL3;
  const int top = 10, left = 15;
  for (int r = 0; r < static_cast<int>(std::size(rows)); r++)
    for (int c = 0; rows[r][c] != '\0'; c++) cell(left + c, top + r) = codes.at(rows[r][c]);
  write_level(dir + "/pit.maz");
  replay_result checked = run_tool(dir, "keyhop-level", "check " + dir + "/pit.maz");
  ASSERT_EQ(checked.status, 0) << checked.output;
  EXPECT_EQ(run_replay(dir, dir + "/pit.maz", dir + "/pit.solved.rep").fields["outcome"], "won");
}

// An exit walled in on every side: the check finds no win within its states, says so with status 1 and
// writes nothing beside the level. The same level with the exit open is won.
TEST(Check, AWalledOffExitIsNoWinWithStatusOne) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/open.maz");
  EXPECT_EQ(run_tool(dir, "keyhop-level", "check --nodes 3000 " + dir + "/open.maz").status, 0);
  for (int col = 24; col <= 26; col++) cell(col, 8) = T_WALL1;
  cell(24, 9) = T_WALL1;
  cell(26, 9) = T_WALL1;
  write_level(dir + "/walled.maz");
  replay_result checked = run_tool(dir, "keyhop-level", "check --nodes 3000 " + dir + "/walled.maz");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.output, "no win found within 3000 nodes\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/walled.solved.rep"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/walled.par"));
}

// The runner's and the finder's refusals: each names the file at fault, with the line and column when
// it is in a text, says what is wrong in a short printable line, and ends with status 1 (M34, M35, M36, M44,
// M45).
TEST(ReplayTools, FaultsAreNamedWithStatusOne) {
  std::string dir = temp_dir();
  write_spike_pit_level(dir + "/pit.maz");
  write_text(dir + "/walk.rep", "8 .\n100 R\n");
  const long ten_hours = 10L * 60 * 60 * 1000 / FRAME_MS;
  std::string lines_of_huge_runs;
  for (int i = 0; i < 300; i++) lines_of_huge_runs += "9999999 Q\n";
  const std::string huge = dir + "/huge.rep";
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, TEXT_MAX_BYTES + 1);  // sparse: no disk taken
  const std::string rep = dir + "/bad.rep", way = dir + "/bad.way";
  const std::string replay = "keyhop-replay " + dir + "/pit.maz ";
  const std::string solve = "keyhop-solve " + dir + "/pit.maz " + way;
  const struct {
    const char *what;
    std::string file_text;  // written to bad.rep or bad.way
    std::string command;
    std::string says;
  } cases[] = {
      {"300 lines of huge runs", lines_of_huge_runs, replay + rep, rep + ":1:1: the replay holds more than"},
      {"more than ten hours in all", "1 Q\n" + std::to_string(ten_hours) + " .\n", replay + rep,
       rep + ":2:1: the replay holds more than " + std::to_string(ten_hours) + " frames"},
      {"a zero byte for a key", std::string("5 R\0", 4), replay + rep, rep + ":1:4: unknown key '\\x00'"},
      {"a long word after the keys", "5 R " + std::string(1 << 20, 'z'), replay + rep,
       rep + ":1:5: unexpected text after the keys: 'zzzz"},
      {"a frame past the end of the run", "",
       "keyhop-replay --frame 109 " + dir + "/late.png " + dir + "/pit.maz " + dir + "/walk.rep",
       dir + "/late.png: frame 109 was never played: the run ended after 108"},
      {"a picture neither .png nor .bmp", "",
       "keyhop-replay --frame 5 " + dir + "/p.gif " + dir + "/pit.maz " + dir + "/walk.rep",
       dir + "/p.gif: a picture's name ends in .png or .bmp"},
      {"a waypoint short of a number", "# goals\n15 9 16\n", solve,
       way + ":2:8: expected ROW1: a waypoint is 'COL0 ROW0 COL1 ROW1 [air]' or 'exit'"},
      {"a waypoint off the grid", "15 9 16 100\n", solve, way + ":1:9: ROW1 '100' is not 0 to 99"},
      {"a word for a waypoint", "  home\n", solve, way + ":1:3: COL0 'home' is not 0 to 99, nor 'exit'"},
      {"a waypoint box turned round", "16 9 15 9\n", solve, way + ":1:6: COL1 is left of COL0"},
      {"a waypoint with a stray word", "15 9 16 9 ground\n", solve,
       way + ":1:11: expected 'air' or nothing, found 'ground'"},
      {"text after exit", "exit now\n", solve, way + ":1:6: unexpected 'now' after 'exit'"},
      {"no waypoint", "# none yet\n", solve, way + ": holds no waypoint"},
      // M59: a result block that is not whole is refused, naming what is wrong, before any frame.
      {"a recording whose only result is unknown", "8 .\n# result colour: blue\n", replay + rep,
       rep + ": the result field 'colour' is none the game writes"},
      {"a recording cut inside its results", "8 .\n# result outcome: unfinished\n# result level: pit.maz\n",
       replay + rep, rep + ": the result field 'frames' is missing at the end"},
      {"a result given twice", "8 .\n# result outcome: unfinished\n# result outcome: unfinished\n",
       replay + rep, rep + ": the result field 'outcome' comes twice"},
      // M58: a ghost longer than a level can be played.
      {"a ghost of a billion frames", "8 .\n",
       "keyhop-replay --ghost " + dir + "/long.ghost " + dir + "/pit.maz " + rep,
       dir + "/long.ghost: line 1: the ghost holds more than 3272727 frames, ten hours of play"},
      {"a replay that never ends", "", replay + "/dev/zero", "/dev/zero: is not a regular file"},
      {"a replay over the size limit", "", replay + huge,
       huge + ": is longer than " + std::to_string(TEXT_MAX_BYTES) + " bytes"},
      // The runner ends with the game's own words where the game ends with a message (M50).
      {"a missing level", "8 .\n", "keyhop-replay " + dir + "/gone.maz " + rep,
       dir + "/gone.maz does not exits."},
      {"a campaign with no name", "8 .\n", "keyhop-replay " + dir + "/blank.cpn " + rep,
       dir + "/blank.cpn holds no level name."},
  };
  write_text(dir + "/blank.cpn", " \n");
  write_text(dir + "/long.ghost", "1000000000 0 0 1 0");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    write_text(rep, c.file_text);
    write_text(way, c.file_text);
    std::string tool = c.command.substr(0, c.command.find(' '));
    replay_result r = run_tool(dir, tool, c.command.substr(tool.size() + 1));
    EXPECT_EQ(r.status, 1) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 500);
    std::string message = r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1);
    EXPECT_LT(message.size(), 200u) << message.substr(0, 500);
    for (char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch < 0x7f)) << int(ch);
  }

  // Exactly ten hours is a replay the runner takes: it quits at once.
  write_text(rep, "1 Q\n" + std::to_string(ten_hours - 1) + " .\n");
  replay_result fits = run_replay(dir, dir + "/pit.maz", rep);
  EXPECT_EQ(fits.status, 0) << fits.output;
  EXPECT_EQ(fits.fields["outcome"], "quit");
}
