// The test program's start: the library without any driver, then the tests.
#include "support.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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
#include "world/events.h"

std::string game_dir() { return KEYHOP_GAME_DIR; }

// The static is filled on the first call and kept, so a failed load is not tried again. The check
// does not stop the test: each call then fails once more and still returns null.
DATAFILE *game_data() {
  static const char *problem;
  static DATAFILE *loaded = load_game_datafile((game_dir() + "/" + DATAFILE_NAME).c_str(), &problem);
  EXPECT_NE(loaded, nullptr) << "the built datafile is missing";
  return loaded;
}

null_platform &test_platform() {
  static null_platform headless;
  return headless;
}

void release_keys() {
  test_platform().release_keys();
  actions = actions_rec{};
}

// Only the bit of this action changes, so several actions can be held together. A held action
// stays held until it is let go or release_keys clears the record.
void hold(action a, bool on) {
  if (on)
    actions.held |= action_bit(a);
  else
    actions.held &= ~action_bit(a);
}

void fresh_run() {
  reset_run();
  release_keys();
}

// A failed open ends only this helper, not the test that called it, since the assertion returns
// from the function it stands in. The grid goes out before the enemies, the order decode_level
// reads them in.
void write_level(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(map, 1, sizeof(map), f);
  std::fwrite(enemy, 1, sizeof(enemy), f);
  std::fclose(f);
}

// The folders temp_dir made, removed when every test passed and kept to look into otherwise.
static std::vector<std::filesystem::path> temp_dirs_made;

// Needs a running test, whose name makes the folder's name. A second call in the same test gives
// the same path and empties it first.
std::string temp_dir() {
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // A slash, as in the names of parameterised tests, would otherwise split the name into nested
  // folders.
  for (char &c : name)
    if (c == '/') c = '_';
  // The process id too: several builds' suites may run the same test at once on one machine.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("keyhop-test-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  temp_dirs_made.push_back(dir);
  return dir.string();
}

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  use_platform(test_platform());
  std::string why;
  if (!test_platform().start(why)) {
    std::fprintf(stderr, "the library did not start: %s\n", why.c_str());
    return 1;
  }
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (result == 0)
    for (const std::filesystem::path &dir : temp_dirs_made) std::filesystem::remove_all(dir, ignored);
  return result;
}

// The bitmaps are made on the first call and shared by later tests. Their old pixels are not
// cleared here, so a test that reads the background must fill it itself.
void setup_drawing() {
  data = test_data();
  if (buff == nullptr) buff = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  if (buff2 == nullptr) buff2 = create_bitmap(LAYER_W_PX, LAYER_H_PX);
  static BITMAP *memory_screen = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  screen = memory_screen;
  show_whole_picture_next();
}

// The end is looked for before each frame: a level already over gives 0, and the frame that ends
// it is counted.
int play_frames(camera_rec &cam, int max_frames) {
  int frames = 0;
  while (frames < max_frames && you.health != 0 && you.level_done == 0) {
    play_frame(cam);
    frames++;
  }
  return frames;
}

enemy_rec standing_enemy(int32_t x, int32_t y, int32_t kind) {
  enemy_rec e{};
  e.x = x;
  e.y = y;
  e.alive = IN_PLAY;
  e.kind = kind;
  return e;
}

// The order matters: fresh_run resets the globals, so the floor and the player are set after it,
// and begin_play comes last to start from that position.
void stand_on_floor(camera_rec &cam, int row, int x) {
  fresh_run();
  setup_drawing();
  for (int c = 0; c < MAP_W; c++) cell(c, row) = T_WALL1;
  you.x = x;
  // y is the player's top edge, so the feet meet the top of the row: row 50 starts at pixel 800,
  // and y is 800 less the player's height.
  you.y = row * TILE - PLAYER_H;
  you.on_ground = 1;
  you.health = START_HEALTH;
  you.blink = BLINK_TIME;
  begin_play(cam);
}

// Counts the frames a run takes and stops it after a limit, so that a fault never makes a test hang.
class limited_source : public action_source {
 public:
  limited_source(action_source &inner, long limit) : inner_(inner), limit_(limit) {}
  // The limit is tested first, so the inner source is not asked once it is used up. A limit of 2
  // gives two frames, then false.
  bool next(uint32_t &held) override { return limit_-- > 0 && inner_.next(held); }

 private:
  action_source &inner_;
  long limit_;
};

// Each source is held by reference by the next one, so both are locals that outlive the run. The
// counts are copied out after play has returned, when the caller wants them.
run_outcome play_run(const std::string &chosen, std::function<uint32_t(long frame)> script, long max_frames,
                     run_counts *counts) {
  fresh_run();
  setup_drawing();
  script_source actions_of(std::move(script));
  limited_source limited(actions_of, max_frames);
  game_run run(limited, no_screen());
  run_outcome ended = run.play(chosen);
  if (counts != nullptr) *counts = run.counts();
  return ended;
}

// Overwrites the current grid and run state, so a test must call it before it sets up its own.
void write_quick_win(const std::string &path) {
  fresh_run();
  cell(10, 10) = T_START;
  cell(10, 11) = T_EXIT;
  write_level(path);
}
