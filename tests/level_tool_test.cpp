// The level tool: lossless round trips between level files and text, and errors that point at the text.
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support.h"

namespace {

constexpr int RUN_LIMIT_S = 60;
constexpr int SHORT_RUN_LIMIT_S = 10;  // for what must be refused at once

struct run_result {
  int status;
  std::string output;
};

// Runs the tool with its output kept in dir, the calling test's temporary folder.
run_result run_tool(const std::string &dir, const std::string &args, int limit_s = RUN_LIMIT_S) {
  std::string out = dir + "/tool-output.txt";
  std::string command = "timeout " + std::to_string(limit_s) + " " + game_dir() + "/keyhop-level " + args +
                        " >" + out + " 2>&1";
  int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

const std::string &write_all(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// dump, then build the dump: the level file must come back byte for byte, and dumping the rebuilt
// file must give the same text again.
void expect_round_trip(const std::string &dir, const std::string &bytes) {
  write_all(dir + "/a.maz", bytes);
  run_result dumped = run_tool(dir, "dump " + dir + "/a.maz " + dir + "/a.txt");
  ASSERT_EQ(dumped.status, 0) << dumped.output;
  run_result built = run_tool(dir, "build " + dir + "/a.txt " + dir + "/b.maz");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(read_all(dir + "/b.maz") == bytes) << "the rebuilt level file differs";
  ASSERT_EQ(run_tool(dir, "dump " + dir + "/b.maz " + dir + "/b.txt").status, 0);
  EXPECT_EQ(read_all(dir + "/a.txt"), read_all(dir + "/b.txt"));
}

void put_word(std::string &bytes, size_t word, uint32_t v) {
  for (int i = 0; i < 4; i++) bytes[word * 4 + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

TEST(LevelTool, RandomLevelFilesComeBackByteForByte) {
  std::string dir = temp_dir();
  // Pure noise exercises the cell and field lines for values without a name; a mix of the game's own
  // tile codes, a few stray codes and sparse enemy records exercises the glyphs and the empty slots.
  const int32_t known[] = {T_EMPTY, T_WALL1,    T_WALL2,    T_WALL3, T_WALL4, T_START,
                           T_EXIT,  T_TURRET_R, T_TURRET_L, T_KEY1,  T_KEY2,  T_KEY3,
                           T_DOOR1, T_DOOR2,    T_DOOR3,    T_AMMO,  T_SPIKE};
  for (uint32_t seed = 1; seed <= 3; seed++) {
    std::mt19937 gen(seed);
    std::string noise(LEVEL_BYTES, '\0');
    for (char &b : noise) b = static_cast<char>(gen());
    expect_round_trip(dir, noise);

    std::string mixed(LEVEL_BYTES, '\0');
    for (size_t cell = 0; cell < MAP_CELLS; cell++)
      put_word(mixed, cell, gen() % 50 == 0 ? gen() : static_cast<uint32_t>(known[gen() % std::size(known)]));
    for (size_t word = MAP_CELLS; word < LEVEL_BYTES / 4; word++)
      if (gen() % 7 == 0) put_word(mixed, word, gen() % 3 == 0 ? gen() : gen() % 2000);
    expect_round_trip(dir, mixed);
  }
}

TEST(LevelTool, ShippedLevelsRoundTrip) {
  std::string dir = temp_dir();
  int levels_seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(std::string(KEYHOP_SOURCE_DIR) + "/levels")) {
    if (entry.path().extension() != ".lvl") continue;
    levels_seen++;
    SCOPED_TRACE(entry.path().filename().string());
    std::string built = game_dir() + "/" + entry.path().stem().string() + ".maz";
    std::string bytes = read_all(built);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(LEVEL_BYTES)) << built << " was not built";
    expect_round_trip(dir, bytes);
  }
  EXPECT_GT(levels_seen, 0);
}

// Files of every wrong size are refused with their name, and nothing is written; the huge are refused
// at once, without being read to their end, and a device is no level file (M33).
TEST(LevelTool, DumpRefusesAFileOfTheWrongSize) {
  std::string dir = temp_dir();
  write_all(dir + "/short.maz", std::string(LEVEL_BYTES - 1, '\0'));
  write_all(dir + "/long.maz", std::string(LEVEL_BYTES + 1, '\0'));
  std::filesystem::resize_file(write_all(dir + "/huge.maz", ""), 1ull << 30);  // sparse: no disk taken
  const struct {
    std::string path;
    const char *says;
  } cases[] = {
      {dir + "/short.maz", "is 59199 bytes long"},
      {dir + "/long.maz", "is longer than a level file"},
      {dir + "/huge.maz", "is longer than a level file"},
      {"/dev/zero", "is not a regular file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    run_result r = run_tool(dir, "dump " + c.path + " " + dir + "/out.txt", SHORT_RUN_LIMIT_S);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.path + ": " + c.says), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.txt"));
  }

  // A pipe that holds one byte more than a level file and stays open: the tool refuses it without reading
  // from it or waiting for its end. The wait is bounded only so that a tool that waits cannot hang the test.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl((game_dir() + "/keyhop-level").c_str(), "keyhop-level", "dump", "/dev/stdin",
          (dir + "/out.txt").c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  std::string bytes(LEVEL_BYTES + 1, '\0');
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  int status = 0;
  bool ended = false;
  for (int wait_ms = 0; wait_ms < SHORT_RUN_LIMIT_S * 1000 && !ended; wait_ms += 10) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(10000);
  }
  int unread = 0;
  ASSERT_EQ(ioctl(fds[0], FIONREAD, &unread), 0);
  close(fds[1]);
  if (!ended) waitpid(child, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(ended) << "the tool waited for the end of the pipe";
  EXPECT_EQ(unread, static_cast<int>(bytes.size())) << "the tool read from the pipe";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

TEST(LevelTool, TileUnitsAndNamesBuildTheRecordsTheyMean) {
  std::string dir = temp_dir();
  std::string text = "grid\n";
  for (int r = 0; r < MAP_H; r++) text += std::string(MAP_W, r == 3 ? '#' : '.') + "\n";
  text += "cell 7 3 -5\n";
  text[5 + 3 * 101 + 7] = '?';
  text += "enemy 4 x=12t y=3t+2 move=vertical y_turn1=-1t y_turn2=40 kind=2 dir=1 alive=1 reserved6=-9\n";
  write_all(dir + "/l.txt", text);
  run_result r = run_tool(dir, "build " + dir + "/l.txt " + dir + "/l.maz");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string bytes = read_all(dir + "/l.maz");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(LEVEL_BYTES));
  std::memcpy(map, bytes.data(), GRID_BYTES);
  std::memcpy(enemy, bytes.data() + GRID_BYTES, ENEMY_BLOCK_BYTES);
  EXPECT_EQ(cell(6, 3), T_WALL1);
  EXPECT_EQ(cell(7, 3), -5);
  EXPECT_EQ(cell(7, 4), T_EMPTY);
  const enemy_rec &e = enemy[4];
  EXPECT_EQ(e.x, 192);
  EXPECT_EQ(e.y, 50);
  EXPECT_EQ(e.move, MOVE_VERTICAL);
  EXPECT_EQ(e.y_turn1, -16);
  EXPECT_EQ(e.y_turn2, 40);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.reserved6, -9);
  EXPECT_EQ(e.x_turn1, 0);
  EXPECT_EQ(enemy[3].alive, 0);
}

// Each case breaks a good level text in one way; the error must name the line and column of the fault
// and no level file may appear (M43).
TEST(LevelTool, BadTextNamesLineAndColumnAndWritesNothing) {
  const std::string good_row(MAP_W, '.');
  const std::string enemy_line =
      "enemy 0 x=16 y=32 move=horizontal x_turn1=0 x_turn2=64 kind=1 dir=1 alive=1";
  auto level_text = [&](std::vector<std::string> rows, std::vector<std::string> after) {
    std::string text = "; a test level\ngrid\n";
    for (const std::string &row : rows) text += row + "\n";
    for (const std::string &line : after) text += line + "\n";
    return text;
  };
  std::vector<std::string> rows(MAP_H, good_row);
  // Grid row r is on line r + 3; the first line after the grid is line 103.
  struct bad_case {
    const char *what;
    std::string text;
    std::string where;
    std::string says;
  };
  std::vector<bad_case> cases;
  {
    auto r = rows;
    r[4][16] = 'x';
    cases.push_back({"unknown glyph", level_text(r, {enemy_line}), "7:17", "unknown glyph 'x'"});
  }
  {
    auto r = rows;
    r[9] += "#";
    cases.push_back({"line too long", level_text(r, {}), "12:101", "this one has 101"});
  }
  {
    auto r = rows;
    r[9].pop_back();
    cases.push_back({"line too short", level_text(r, {}), "12:100", "this one has 99"});
  }
  {
    auto r = rows;
    r.pop_back();
    cases.push_back({"too few lines", level_text(r, {enemy_line}), "102:1", "the grid has 99 lines"});
  }
  {
    auto r = rows;
    r.push_back(good_row);
    cases.push_back({"too many lines", level_text(r, {}), "103:1", "more than 100 lines"});
  }
  {
    auto r = rows;
    r[2][5] = '?';
    cases.push_back({"'?' without its cell line", level_text(r, {}), "5:6", "no cell line"});
  }
  cases.push_back(
      {"cell line for a cell that is not '?'", level_text(rows, {"cell 5 2 77"}), "103:1", "is not '?'"});
  cases.push_back({"unknown enemy field", level_text(rows, {"enemy 3 x=1 speed=4"}), "103:13",
                   "unknown enemy field 'speed'"});
  cases.push_back(
      {"enemy value not a number", level_text(rows, {"enemy 3 x=1 y=ten"}), "103:15", "'ten' of 'y'"});
  cases.push_back({"enemy index out of range", level_text(rows, {"enemy 300 x=1"}), "103:7", "0 to 299"});
  cases.push_back({"enemy given twice", level_text(rows, {enemy_line, enemy_line}), "104:7",
                   "already given on line 103"});
  cases.push_back({"field without a value", level_text(rows, {"enemy 1 kind"}), "103:9", "name=value"});
  cases.push_back({"unknown line", level_text(rows, {"turret 3 4"}), "103:1", "unknown line 'turret'"});
  cases.push_back({"no grid", "; nothing here\n", "2:1", "no grid"});
  {
    auto r = rows;
    r[0][3] = '\0';
    cases.push_back({"a zero byte in the grid", level_text(r, {}), "3:4", "unknown glyph '\\x00'"});
  }
  cases.push_back({"a word of 10 MB", level_text(rows, {std::string(10 << 20, 'w')}), "103:1",
                   "unknown line 'wwwwwwwwww"});

  std::string dir = temp_dir();
  for (const bad_case &c : cases) {
    SCOPED_TRACE(c.what);
    write_all(dir + "/bad.txt", c.text);
    run_result r = run_tool(dir, "build " + dir + "/bad.txt " + dir + "/bad.maz");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(dir + "/bad.txt:" + c.where + ": "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 500);
    // The message quotes a short, printable excerpt of the text, whatever the text holds.
    EXPECT_LT(r.output.size(), 300u);
    for (char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch < 0x7f)) << int(ch);
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.maz"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.maz.partial"));
  }

  // The same good text builds, so the faults above are what made the difference.
  write_all(dir + "/good.txt", level_text(rows, {enemy_line}));
  EXPECT_EQ(run_tool(dir, "build " + dir + "/good.txt " + dir + "/good.maz").status, 0);
  EXPECT_EQ(read_all(dir + "/good.maz").size(), static_cast<size_t>(LEVEL_BYTES));
}

// Levels the game plays but not as meant: each builds with a warning naming the fault, and with
// --strict fails without writing the level file. The clean cases around each limit say nothing.
TEST(LevelTool, WarningsAndStrictBuilds) {
  auto level_text = [](std::vector<std::pair<int, char>> cells, int spikes, const std::string &enemy_line) {
    std::vector<std::string> rows(MAP_H, std::string(MAP_W, '.'));
    rows[5][5] = 'S';
    rows[5][90] = 'E';
    for (auto [at, glyph] : cells) rows[at / MAP_W][at % MAP_W] = glyph;
    for (int i = 0; i < spikes; i++) rows[20 + i / MAP_W][i % MAP_W] = '^';
    std::string text = "grid\n";
    for (const std::string &row : rows) text += row + "\n";
    return text + enemy_line + "\n";
  };
  const int start = 5 * MAP_W + 5, exit = 5 * MAP_W + 90;
  const std::string walker = "enemy 7 x=10t y=3t move=horizontal x_turn1=5t x_turn2=15t dir=1 alive=1 kind=";
  const struct {
    const char *what;
    std::string text;
    const char *warning;  // nullptr: the level is clean
  } cases[] = {
      {"clean, with every key and door and 100 spikes",
       level_text({{600, 'a'}, {601, 'A'}, {602, 'b'}, {603, 'B'}, {604, 'c'}, {605, 'C'}}, SPIKE_COUNT,
                  walker + "3"),
       nullptr},
      {"no start tile", level_text({{start, '.'}}, 0, ""), "no start tile"},
      {"no exit tile", level_text({{exit, '.'}}, 0, ""), "no exit tile: the level cannot be won"},
      {"a door without its key", level_text({{600, 'B'}}, 0, ""), "a door 2 but no key 2"},
      {"a key without its door", level_text({{600, 'c'}}, 0, ""), "a key 3 but no door 3"},
      {"101 spike tiles", level_text({}, SPIKE_COUNT + 1, ""), "101 spike tiles: only the first 100"},
      {"an enemy in play of kind 0", level_text({}, 0, walker + "0"), "enemy 7 has kind 0"},
      {"an enemy in play of kind 4", level_text({}, 0, walker + "4"), "enemy 7 has kind 4"},
      {"an enemy out of play of kind 9", level_text({}, 0, "enemy 2 x=3 kind=9 alive=0"), nullptr},
  };
  std::string dir = temp_dir();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    write_all(dir + "/l.txt", c.text);
    std::filesystem::remove(dir + "/l.maz");
    std::filesystem::remove(dir + "/s.maz");
    run_result built = run_tool(dir, "build " + dir + "/l.txt " + dir + "/l.maz");
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(read_all(dir + "/l.maz").size(), static_cast<size_t>(LEVEL_BYTES));
    run_result strict = run_tool(dir, "build --strict " + dir + "/l.txt " + dir + "/s.maz");
    if (c.warning == nullptr) {
      EXPECT_EQ(built.output, "");
      EXPECT_EQ(strict.status, 0) << strict.output;
      continue;
    }
    EXPECT_NE(built.output.find(dir + "/l.txt: warning: " + c.warning), std::string::npos) << built.output;
    EXPECT_EQ(std::count(built.output.begin(), built.output.end(), '\n'), 1) << built.output;
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.output.find(dir + "/l.txt: error: " + c.warning), std::string::npos) << strict.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.maz"));
  }
}
