// Broken files from level designers and players: each gets its message and status, or plays safely.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crafted_datafile.h"
#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

static constexpr int PLAY_FRAMES = 300;
static constexpr int RUN_LIMIT_S = 20;  // the real program is killed after this long

static std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static void use_name(const std::string &name) { std::snprintf(filename, FILENAME_SIZE, "%s", name.c_str()); }

// Starts the level in filename and plays it, every frame drawn, holding Right and Up.
static void start_and_play(int frames) {
  ASSERT_EQ(start_level(), LEVEL_READY);
  setup_drawing();
  camera_rec cam;
  begin_play(cam);
  hold(ACT_RIGHT, 1);
  hold(ACT_JUMP, 1);
  play_frames(cam, frames);
  release_keys();
}

// Level files with every kind of damage: the game starts each one and plays it without fault; the
// sanitizer build proves that nothing is read or written outside an array on the way.
TEST(BadInput, DamagedLevelFilesPlay) {
  std::string dir = temp_dir();
  fresh_run();
  for (int i = 0; i < MAP_CELLS; i++) map[i] = T_WALL1;
  cell(50, 50) = T_START;
  write_level(dir + "/full.maz");
  std::string full = read_file(dir + "/full.maz");
  struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "\x09"},
      {"grid cut mid-cell", full.substr(0, GRID_BYTES / 2 + 1)},
      {"grid without enemies", full.substr(0, GRID_BYTES)},
      {"enemy block cut mid-record", full.substr(0, GRID_BYTES + sizeof(enemy_rec) / 2)},
      {"long", full + std::string(LEVEL_BYTES, '\xff')},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir + "/damaged.maz", std::ios::binary) << c.bytes;
    fresh_run();
    use_name(dir + "/damaged.maz");
    start_and_play(PLAY_FRAMES);
  }
}

// Codes outside the table: negative ones are walls, all others are empty, and none of them draws.
TEST(BadInput, ExtremeTileCodes) {
  struct {
    int32_t code;
    bool solid;
  } cases[] = {
      {INT32_MIN, true}, {-1, true},   {5, false},   {8, false},   {11, false},  {99, false},
      {102, false},      {149, false}, {161, false}, {199, false}, {201, false}, {INT32_MAX, false},
  };
  std::string dir = temp_dir();
  for (auto &c : cases) {
    SCOPED_TRACE(c.code);
    fresh_run();
    // The whole view is made of the code, with the player on a one-cell hole in it.
    for (int col = 40; col < 70; col++)
      for (int row = 40; row < 60; row++) cell(col, row) = c.code;
    cell(50, 50) = T_START;
    write_level(dir + "/codes.maz");
    use_name(dir + "/codes.maz");
    ASSERT_EQ(start_level(), LEVEL_READY);
    setup_drawing();
    camera_rec cam;
    begin_play(cam);
    play_frames(cam, PLAY_FRAMES);
    if (c.solid)
      EXPECT_LT(you.y, 51 * TILE) << "walled in, the player stays in the hole";
    else
      EXPECT_GT(you.y, 60 * TILE) << "the player falls through the codes";
  }
}

// Enemies from a level file may sit and turn anywhere in the 32-bit range (M6).
TEST(BadInput, EnemiesAtTheLimitsOfTheirIntegers) {
  const int32_t limits[] = {INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 1, INT32_MAX};
  std::string dir = temp_dir();
  fresh_run();
  cell(10, 10) = T_START;
  for (int c = 0; c < MAP_W; c++) cell(c, 11) = T_WALL1;
  int n = 0;
  for (int32_t x : limits)
    for (int32_t y : limits)
      for (int32_t move : {MOVE_HORIZONTAL, MOVE_VERTICAL, INT32_MIN, INT32_MAX}) {
        if (n == ENEMY_COUNT) break;
        enemy_rec &e = enemy[n++];
        e.x = x;
        e.y = y;
        e.move = move;
        e.x_turn1 = e.y_turn1 = ~x;
        e.x_turn2 = e.y_turn2 = INT32_MIN;
        e.alive = 1;
        e.kind = n % 2 == 0 ? 1 : INT32_MAX;
        e.dir = n % 3 == 0 ? 1 : (n % 3 == 1 ? 0 : INT32_MIN);
      }
  write_level(dir + "/limits.maz");
  fresh_run();
  use_name(dir + "/limits.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  setup_drawing();
  camera_rec cam;
  begin_play(cam);
  hold(ACT_SHOOT, 1);
  you.ammo = 5;
  play_frames(cam, PLAY_FRAMES);
  EXPECT_EQ(you.health, START_HEALTH) << "no enemy starts anywhere near the player";
}

// Spike tiles past the hundredth get no slot and take no random draws (M5).
TEST(BadInput, MoreThanAHundredSpikeTiles) {
  constexpr int TILES = 150;
  std::string dir = temp_dir();
  fresh_run();
  for (int i = 0; i < TILES; i++) cell(i / 50, i % 50) = T_SPIKE;
  cell(20, 20) = T_START;
  write_level(dir + "/spikes.maz");
  fresh_run();
  use_name(dir + "/spikes.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  // Column by column: the hundredth tile is column 1, row 49.
  EXPECT_EQ(spike[SPIKE_COUNT - 1].x, 1 * TILE + SPIKE_INSET);
  EXPECT_EQ(spike[SPIKE_COUNT - 1].y, 49 * TILE);
  int after_start = next_random();
  seed_random(1);
  for (int i = 0; i < 2 * SPIKE_COUNT; i++) next_random();
  EXPECT_EQ(after_start, next_random()) << "two draws for each of the hundred slots, none for the rest";
  start_and_play(PLAY_FRAMES);
}

// No start tile: the player starts where the last level left it, at the top-left corner in the first.
// With no walls at all the player walks to the grid's right edge and falls out of the bottom for ever (M3).
TEST(BadInput, NoStartTileAndAGridOpenToItsEdges) {
  std::string dir = temp_dir();
  fresh_run();
  cell(0, 0) = T_AMMO;
  cell(99, 99) = T_KEY1;
  write_level(dir + "/open.maz");
  fresh_run();
  use_name(dir + "/open.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  EXPECT_EQ(you.x, 0);
  EXPECT_EQ(you.y, 0);
  constexpr int WALK_ACROSS = 2000;
  start_and_play(WALK_ACROSS);
  EXPECT_EQ(you.x, MAP_PIXELS_W - PLAYER_W) << "Right stops at the grid's last column";
  EXPECT_GT(you.y, MAP_PIXELS_H);
  EXPECT_EQ(you.health, START_HEALTH);

  // Up on the top row jumps into the rows above the grid and lands again.
  fresh_run();
  cell(30, 0) = T_START;
  cell(30, 1) = T_WALL1;
  write_level(dir + "/top.maz");
  use_name(dir + "/top.maz");
  ASSERT_EQ(start_level(), LEVEL_READY);
  camera_rec cam;
  begin_play(cam);
  hold(ACT_JUMP, 1);
  int32_t highest = you.y;
  for (int frame = 0; frame < PLAY_FRAMES; frame++) {
    play_frame(cam);
    if (you.y < highest) highest = you.y;
  }
  release_keys();
  EXPECT_LT(highest, 0);
  EXPECT_GE(you.y, -JUMP_LIMIT);
  EXPECT_LE(you.y, 0);
}

// A folder, a pipe (which no program writes to) and a device are no level files: each is named as
// missing, at once (M13).
TEST(BadInput, LevelNameOfAMissingFileOrAFolder) {
  std::string dir = temp_dir();
  std::filesystem::create_directories(dir + "/folder.maz");
  ASSERT_EQ(mkfifo((dir + "/pipe.maz").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/zero.maz");
  // A device has no level's name of its own; a campaign names it.
  std::ofstream(dir + "/device.cpn") << "/dev/null\n";
  for (std::string name : {dir + "/nowhere.maz", dir + "/folder.maz", dir + "/pipe.maz", dir + "/zero.maz",
                           std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    run_outcome ended = play_run(name == "/dev/null" ? dir + "/device.cpn" : name, [](long) { return 0u; });
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.printed, "\n" + name + " does not exits.  ");
  }
}

// The first look at a campaign at start-up: open it and read its first name (M15, M21, M22).
TEST(BadInput, CampaignFilesAtStartUp) {
  std::string dir = temp_dir();
  std::filesystem::create_directories(dir + "/folder.cpn");
  ASSERT_EQ(mkfifo((dir + "/pipe.cpn").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/zero.cpn");
  std::string too_long(FILENAME_SIZE, 'a');
  struct {
    const char *name;
    std::string contents;  // not written when empty
    int status;
    std::string output;
  } cases[] = {
      {"missing.cpn", "", 1, "\n" + dir + "/missing.cpn does not exits.  "},
      {"folder.cpn", "", 1, "\n" + dir + "/folder.cpn does not exits.  "},
      {"pipe.cpn", "", 1, "\n" + dir + "/pipe.cpn does not exits.  "},
      {"zero.cpn", "", 1, "\n" + dir + "/zero.cpn does not exits.  "},
      {"zeros.cpn", std::string(4096, '\0'), 1,
       "\nA level name in " + dir + "/zeros.cpn holds a zero byte.  "},
      {"zero-in-name.cpn", std::string("one.maz\0two.maz -end", 20), 1,
       "\nA level name in " + dir + "/zero-in-name.cpn holds a zero byte.  "},
      {"blank.cpn", " \n\t\n", 1, "\n" + dir + "/blank.cpn holds no level name.  "},
      {"long.cpn", too_long + " -end\n", 1,
       "\nA level name in " + dir + "/long.cpn is longer than 149 characters.  "},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/" + c.name;
    if (!c.contents.empty()) std::ofstream(path) << c.contents;
    fresh_run();
    held_source none;
    game_run run(none, no_screen());
    EXPECT_FALSE(run.open(path));
    EXPECT_EQ(run.outcome().status, c.status);
    EXPECT_EQ(run.outcome().printed, c.output);
  }
  std::ofstream(dir + "/empty.cpn").flush();
  run_outcome ended = play_run(dir + "/empty.cpn", [](long) { return 0u; });
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.printed, "\n" + dir + "/empty.cpn holds no level name.  ");

  // The longest name that fits is read whole.
  std::string fits(FILENAME_SIZE - 1, 'b');
  std::ofstream(dir + "/fits.cpn") << fits << "\n";
  fresh_run();
  held_source none;
  game_run run(none, no_screen());
  EXPECT_TRUE(run.open(dir + "/fits.cpn"));
  EXPECT_EQ(std::string(filename), fits);
}

// Moving on after a won level: the end of a file without "-end" ends the game well, an over-long
// name is refused with its message (M20).
TEST(BadInput, CampaignNamesAfterAWin) {
  std::string dir = temp_dir();
  struct {
    const char *name;
    std::string after_first;
    int status;
    std::string output;
  } cases[] = {
      {"no end marker", "\n", 0, ""},
      {"over-long name", std::string(" ").append(FILENAME_SIZE, 'c'), 1,
       "\nA level name in the campaign is longer than 149 characters.  "},
      {"zero bytes", std::string("\n").append(4096, '\0'), 1,
       "\nA level name in the campaign holds a zero byte.  "},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    write_quick_win(dir + "/one.maz");
    std::ofstream(dir + "/tour.cpn") << dir << "/one.maz" << c.after_first;
    run_outcome ended = play_run(dir + "/tour.cpn", [](long) { return action_bit(ACT_CONTINUE); });
    EXPECT_EQ(ended.status, c.status);
    EXPECT_EQ(ended.printed, c.output);
  }
}

// The real program, started without a display and without its datafile.
struct program_run {
  int status;
  std::string output;
};

static program_run run_program(const std::string &dir, const std::string &prefix) {
  std::string out = dir + "/program-stdout.txt";
  std::string command = "cd " + dir + " && " + prefix + " timeout " + std::to_string(RUN_LIMIT_S) + " " +
                        dir + "/keyhop </dev/null >" + out + " 2>/dev/null";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out)};
}

// A folder holding a copy of the program and, when datafile is not empty, a datafile with those bytes.
static std::string program_folder(const std::string &datafile) {
  std::string dir = temp_dir();
  std::filesystem::copy_file(game_dir() + "/keyhop", dir + "/keyhop");
  if (!datafile.empty()) std::ofstream(dir + "/" + DATAFILE_NAME, std::ios::binary) << datafile;
  return dir;
}

// The library gives no reason of its own here; the game never prints an empty one (M11, M12).
TEST(BadInput, ProgramWithoutADisplay) {
  std::string dir = program_folder("");
  struct {
    const char *env, *reason;
  } cases[] = {
      {"env -u DISPLAY", "no X display (DISPLAY is not set)"},
      {"env DISPLAY=", "no X display (DISPLAY is not set)"},
      {"env DISPLAY=:4999", "cannot open the X display \":4999\""},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.env);
    program_run run = run_program(dir, c.env);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, std::string("Cannot start the game: ") + c.reason + "\n");
  }
}

// A datafile cut at any byte is never loaded: the check names the object the cut falls in, or the
// file is no datafile at all; nothing crashes (M8).
TEST(BadInput, TruncatedDatafile) {
  std::string whole = read_file(game_dir() + "/" + DATAFILE_NAME);
  ASSERT_FALSE(whole.empty());
  std::string path = temp_dir() + "/" + DATAFILE_NAME;
  int loaded = 0, one_line = 0;
  for (size_t keep = 0; keep < whole.size(); keep++) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, keep);
    const char *problem;
    DATAFILE *d = load_game_datafile(path.c_str(), &problem);
    if (d != nullptr) {
      loaded++;
      unload_datafile(d);
    }
    one_line += problem[0] != '\0' && std::strchr(problem, '\n') == nullptr;
  }
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(one_line, (int)whole.size());
  const char *problem;
  DATAFILE *d = load_game_datafile((game_dir() + "/" + DATAFILE_NAME).c_str(), &problem);
  ASSERT_NE(d, nullptr) << "the whole file loads";
  EXPECT_STREQ(problem, "");
  unload_datafile(d);
}

// Broken datafiles beside the real game (on a virtual display), the headless runner and the solver:
// each says what is wrong in one line and ends with status 1. In the sanitizer build the programs run
// under both sanitizers; in the normal build the runner also runs under valgrind for two of them (M9).
TEST(BadInput, BrokenDatafilesStopTheGameAndTheTools) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
  std::string whole = read_file(game_dir() + "/" + DATAFILE_NAME);
  ASSERT_FALSE(whole.empty());
  using objects = std::vector<crafted_object>;
  auto changed = [](void (*change)(objects &)) {
    objects o = game_objects();
    change(o);
    return datafile_bytes(o);
  };
  struct {
    const char *what;
    std::string bytes;  // empty: no datafile at all
    std::string says;
    bool valgrind;
  } rows[] = {
      {"missing", "", "Cannot find datafile \"", false},
      {"cut in half", whole.substr(0, whole.size() / 2), "is cut short by the end of the file", false},
      {"5 objects", changed([](objects &o) { o.resize(5); }), "5 objects, the game needs 22", false},
      {"depth 7", changed([](objects &o) { o[0].chunk = bitmap_chunk(7, 16, 16); }),
       "object 0 is a bitmap of 7-bit colour", true},
      {"palette of 4 bytes", changed([](objects &o) { o[OBJ_PALETTE].chunk.resize(4); }),
       "object 11 is a palette of 4 bytes", false},
      {"font at object 9", changed([](objects &o) {
         o[OBJ_UNUSED] = {(uint32_t)DAT_FONT, "glyphs", ""};
       }),
       "object 9 is of kind 'FONT'", true},
  };
#if defined(__SANITIZE_ADDRESS__)
  const bool valgrind = false;
#else
  const bool valgrind = std::system("command -v valgrind >/dev/null 2>&1") == 0;
#endif
  std::string base = temp_dir(), games;
  for (size_t r = 0; r < std::size(rows); r++) {
    std::string dir = base + "/" + std::to_string(r);
    std::filesystem::create_directory(dir);
    for (const char *program : {"keyhop", "keyhop-replay", "keyhop-solve"})
      std::filesystem::copy_file(game_dir() + "/" + program, dir + "/" + program);
    if (!rows[r].bytes.empty()) std::ofstream(dir + "/" + DATAFILE_NAME, std::ios::binary) << rows[r].bytes;
    std::ofstream(dir + "/input.rep") << "1 .\n";
    std::ofstream(dir + "/goals.way") << "exit\n";
    games += " " + dir;
  }
  // One virtual display for every run of the game.
  std::string limit = "timeout " + std::to_string(RUN_LIMIT_S);
  std::string command = "xvfb-run -a -n " + std::to_string(200 + getpid() % 400) + " sh -c 'for d in" +
                        games + "; do (cd $d && " + limit +
                        " ./keyhop </dev/null >game.out 2>/dev/null; echo $? >game.status); done'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (size_t r = 0; r < std::size(rows); r++) {
    SCOPED_TRACE(rows[r].what);
    std::string dir = base + "/" + std::to_string(r);
    EXPECT_EQ(read_file(dir + "/game.status"), "1\n");
    std::string game = read_file(dir + "/game.out");
    EXPECT_NE(game.find(rows[r].says), std::string::npos) << game;
    EXPECT_LE(std::count(game.begin(), game.end(), '\n'), 1) << game;
    std::vector<std::string> tools = {"./keyhop-replay level.maz input.rep",
                                      "./keyhop-solve level.maz goals.way"};
    if (rows[r].valgrind && valgrind)
      tools.push_back(
          "valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite "
          "./keyhop-replay level.maz input.rep");
    for (const std::string &tool : tools) {
      SCOPED_TRACE(tool);
      std::string run = "cd " + dir + " && " + limit + " " + tool + " >/dev/null 2>tool.err";
      int raw = std::system(run.c_str());
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
      std::string said = read_file(dir + "/tool.err");
      EXPECT_NE(said.find(rows[r].says), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
}

// A datafile that loads but lacks objects, or holds the wrong kind or size at an index the game draws (M7).
TEST(BadInput, DatafileWithTooFewOrWrongObjects) {
  EXPECT_STREQ(datafile_problem(test_data()), "");
  DATAFILE *good = test_data();
  static DATAFILE changed[OBJ_COUNT + 1];
  BITMAP *small = create_bitmap(3, 3);
  struct {
    const char *name;
    int index;
    DATAFILE replacement;
  } cases[] = {
      {"ends before the turret", OBJ_TURRET, DATAFILE{nullptr, DAT_END, 0, nullptr}},
      {"ends after one object", 1, DATAFILE{nullptr, DAT_END, 0, nullptr}},
      {"palette where a wall belongs", OBJ_WALL1, good[OBJ_PALETTE]},
      {"bitmap where the palette belongs", OBJ_PALETTE, good[OBJ_WALL1]},
      {"spike too small", OBJ_SPIKE, DATAFILE{small, DAT_BITMAP, 9, nullptr}},
      {"enemy too small", OBJ_ENEMY2, DATAFILE{small, DAT_BITMAP, 9, nullptr}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::memcpy(changed, good, sizeof(changed));
    changed[c.index] = c.replacement;
    const char *problem = datafile_problem(changed);
    EXPECT_STRNE(problem, "");
    EXPECT_EQ(std::strchr(problem, '\n'), nullptr) << "one line";
  }
  destroy_bitmap(small);
}
