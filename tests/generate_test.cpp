// The level generator: its bytes for a table of seeds, what every level of a sample holds, and the level
// tool keeping only what its solver wins.
#include "generate/generate.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/records.h"
#include "support.h"

namespace {

constexpr int TOOL_LIMIT_S = 60;

// The status and the output, both streams, of a command run in the shell under a time limit.
int run_shell(const std::string &command, const std::string &dir, std::string &output) {
  std::string out = dir + "/output.txt";
  int raw =
      std::system(("timeout " + std::to_string(TOOL_LIMIT_S) + " " + command + " >" + out + " 2>&1").c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  output = text.str();
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

uint64_t level_hash(uint64_t seed, difficulty d) {
  static generated_level level;
  generate_level(seed, d, level);
  std::string bytes = generated_level_bytes(level);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(LEVEL_BYTES));
  return fnv1a(bytes.data(), bytes.size());
}

int count_code(const generated_level &level, int32_t code) {
  int n = 0;
  for (int32_t c : level.grid) n += c == code;
  return n;
}

}  // namespace

// The bytes of each seed, so that a change of the generator is made on purpose: whoever changes what a
// seed gives raises GENERATOR_VERSION and writes the new hashes here.
TEST(Generator, SeedsGiveTheirBytes) {
  struct golden {
    uint64_t seed;
    difficulty d;
    uint64_t hash;
  };
  const golden table[] = {
      {0, DIFFICULTY_EASY, 1990106634219346683ull},
      {1, DIFFICULTY_EASY, 14109890404872151864ull},
      {1, DIFFICULTY_NORMAL, 9334118220831590398ull},
      {1, DIFFICULTY_HARD, 1387000813613447008ull},
      {20270102, DIFFICULTY_NORMAL, 7747732664460002422ull},
      {18446744073709551615ull, DIFFICULTY_HARD, 11624401963115659900ull},
  };
  EXPECT_EQ(GENERATOR_VERSION, 3);
  for (const golden &g : table)
    EXPECT_EQ(level_hash(g.seed, g.d), g.hash) << "seed " << g.seed << " " << difficulty_name(g.d);
}

TEST(Generator, DifficultiesAndSeedsGiveOtherLevels) {
  EXPECT_NE(level_hash(7, DIFFICULTY_EASY), level_hash(7, DIFFICULTY_NORMAL));
  EXPECT_NE(level_hash(7, DIFFICULTY_NORMAL), level_hash(8, DIFFICULTY_NORMAL));
}

// What the game and the solver rely on in every level: one start and one exit, far apart, a key for
// every door, enemies in play inside the grid, and a route inside the grid that ends at the exit.
TEST(Generator, EveryLevelOfASampleIsWhole) {
  static generated_level level;
  for (int d = 0; d < DIFFICULTY_COUNT; d++)
    for (uint64_t seed = 1; seed <= 40; seed++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " " + difficulty_name(static_cast<difficulty>(d)));
      generate_level(seed, static_cast<difficulty>(d), level);
      ASSERT_EQ(count_code(level, T_START), 1);
      ASSERT_EQ(count_code(level, T_EXIT), 1);
      int start = 0, exit = 0;
      for (int i = 0; i < MAP_CELLS; i++) {
        if (level.grid[i] == T_START) start = i;
        if (level.grid[i] == T_EXIT) exit = i;
      }
      EXPECT_GE(std::abs(start % MAP_W - exit % MAP_W) + std::abs(start / MAP_W - exit / MAP_W), 40);
      for (int k = 0; k < 3; k++)
        EXPECT_EQ(count_code(level, T_DOOR1 + k) > 0, count_code(level, T_KEY1 + k) > 0);
      EXPECT_LE(count_code(level, T_SPIKE), SPIKE_COUNT);
      for (const enemy_rec &e : level.enemies) {
        if (e.alive != IN_PLAY) continue;
        EXPECT_TRUE(e.kind >= 1 && e.kind <= 3);
        EXPECT_TRUE(e.x >= 0 && e.x < MAP_PIXELS_W && e.y >= 0 && e.y < MAP_PIXELS_H);
      }
      ASSERT_FALSE(level.route.empty());
      EXPECT_TRUE(level.route.back().exit);
      for (const route_goal &g : level.route) {
        EXPECT_TRUE(g.exit || (in_grid(g.col0, g.row0) && in_grid(g.col1, g.row1) && g.col0 <= g.col1));
      }
    }
}

// The level tool keeps a level only once the solver has won it: the level written is the generator's for
// the seed it names, and the runner plays the winning run written beside it to a win in the frames told.
TEST(Generator, ToolKeepsALevelItsSolverWins) {
  std::string dir = temp_dir();
  for (int d = 0; d < DIFFICULTY_COUNT; d++)
    for (uint64_t seed : {5, 6}) {
      const char *name = difficulty_name(static_cast<difficulty>(d));
      SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
      std::string out;
      ASSERT_EQ(run_shell(game_dir() + "/keyhop-level generate --difficulty " + name + " " +
                              std::to_string(seed) + " " + dir + "/g.maz",
                          dir, out),
                0)
          << out;
      // "g.maz: seed N, ... (F frames), ..."
      const std::string told = "g.maz: seed ";
      size_t at = out.find(told);
      ASSERT_NE(at, std::string::npos) << out;
      size_t frames_end = out.find(" frames)", at);
      size_t frames_start = out.rfind('(', frames_end);
      ASSERT_TRUE(frames_end != std::string::npos && frames_start != std::string::npos && frames_start > at)
          << out;
      uint64_t kept = std::stoull(out.substr(at + told.size()));
      std::string frames = out.substr(frames_start + 1, frames_end - frames_start - 1);
      EXPECT_GE(kept, seed);
      // A seed given up is told.
      EXPECT_EQ(kept > seed,
                out.find("seed " + std::to_string(seed) + ": no win found") != std::string::npos);
      static generated_level level;
      generate_level(kept, static_cast<difficulty>(d), level);
      EXPECT_EQ(file_bytes(dir + "/g.maz"), generated_level_bytes(level));
      std::string played;
      ASSERT_EQ(run_shell(game_dir() + "/keyhop-replay " + dir + "/g.maz " + dir + "/g.rep", dir, played), 0);
      EXPECT_NE(played.find("outcome: won\n"), std::string::npos) << played;
      EXPECT_NE(played.find("play_frames: " + frames + "\n"), std::string::npos) << played;
      EXPECT_NE(played.find("health: 3\n"), std::string::npos) << played;
    }
}
