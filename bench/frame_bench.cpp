// What a frame costs on a crowded level, with and without a rebuild of the tile layer; the level start
// is measured by level_start_bench.cpp.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "crowded_level.h"
#include "datafile/datafile.h"
#include "hazards/hazards.h"
#include "player/player.h"
#include "render/display.h"
#include "render/draw.h"
#include "run/level_start.h"
#include "run/reset.h"
#include "run/run.h"
#include "world/world.h"

static constexpr int WARM_UP_FRAMES = 300;  // the camera settles and every patrol is under way
static constexpr int BULLET_GAP = 9;        // pixels between bullets on the player's row, all left of it

static bullet_rec bullets_in_flight[BULLET_COUNT];
static std::string level_path;

// Whether a w x h image at world (x, y) reaches the play area of the view at (view_x, view_y).
static bool in_view(int64_t x, int64_t y, int w, int h, int view_x, int view_y) {
  return x + w > view_x && x < view_x + SCREEN_W_PX && y + h > view_y && y < view_y + PLAY_H_PX;
}

// Bullets on the player's row, left of the player and flying away from it.
static void crowded_bullets() {
  for (int i = 0; i < BULLET_COUNT; i++)
    bullets_in_flight[i] = bullet_rec{(VIEW_COL + 1) * TILE + i * BULLET_GAP, START_ROW * TILE + 6, 1, 0};
}

static void start_headless() {
  install_allegro(SYSTEM_NONE, &errno, atexit);
  std::string name = std::string(KEYHOP_GAME_DIR) + "/" + DATAFILE_NAME;
  const char *problem;
  data = load_game_datafile(name.c_str(), &problem);
  if (data == nullptr) {
    std::fprintf(stderr, "keyhop_bench: %s\n", problem);
    std::exit(1);
  }
  open_memory_screen();

  reset_run();
  crowded_grid();
  crowded_enemies();
  crowded_bullets();
  level_path =
      (std::filesystem::temp_directory_path() / ("keyhop-bench-" + std::to_string(getpid()) + ".maz"))
          .string();
  FILE *f = std::fopen(level_path.c_str(), "wb");
  if (f == nullptr || std::fwrite(map, 1, sizeof(map), f) != sizeof(map) ||
      std::fwrite(enemy, 1, sizeof(enemy), f) != sizeof(enemy) || std::fclose(f) != 0) {
    std::fprintf(stderr, "keyhop_bench: cannot write %s\n", level_path.c_str());
    std::exit(1);
  }
  std::snprintf(filename, FILENAME_SIZE, "%s", level_path.c_str());
}

// The run of the crowded level, with no key held and nothing shown.
static held_source no_keys;
static run_screen no_screen;
static std::optional<game_run> run;

// The crowded level started by a run and played until everything is under way.
static void crowded_play() {
  reset_run();
  run.emplace(no_keys, no_screen);
  if (!run->begin(level_path)) std::abort();
  for (int i = 0; i < WARM_UP_FRAMES; i++) {
    std::memcpy(bullet, bullets_in_flight, sizeof(bullet));
    run->step();
  }
}

// One frame of the run; the bullets are put back in flight before each one, so that all 20 always fly.
static void crowded_frame(bool rebuild) {
  std::memcpy(bullet, bullets_in_flight, sizeof(bullet));
  if (rebuild) redraw_flag = 1;
  run->step();
}

// A number of frames in one call of its own, so that callgrind can count their instructions alone
// (--toggle-collect=crowded_frames*).
__attribute__((noinline)) void crowded_frames(bool rebuild, int count) {
  for (int i = 0; i < count; i++) crowded_frame(rebuild);
}

static void frame(benchmark::State &state, bool rebuild) {
  crowded_play();
  for (auto _ : state) {
    crowded_frame(rebuild);
    benchmark::DoNotOptimize(buff->line[0][0]);
  }
  const camera_rec &cam = run->camera();
  int view_x = cam.cam_tile_x * TILE + cam.cam_pixel_x;
  int view_y = cam.cam_tile_y * TILE + cam.cam_pixel_y;
  int enemies_shown = 0, spikes_shown = 0, bullets_flying = 0;
  for (const enemy_rec &e : enemy) enemies_shown += in_view(e.x, e.y, TILE, TILE, view_x, view_y);
  for (const spike_rec &s : spike) spikes_shown += in_view(s.x, s.y, SPIKE_W, TILE, view_x, view_y);
  for (const bullet_rec &b : bullet) bullets_flying += b.active == 1;
  bool steady = you.health == START_HEALTH && you.fire_delay == 0 && enemies_shown == ENEMIES_IN_VIEW &&
                spikes_shown == SPIKES_IN_VIEW && bullets_flying == BULLET_COUNT;
  if (!steady) state.SkipWithError("the crowded level did not stay as built");
}

static void BM_frame_with_rebuild(benchmark::State &state) { frame(state, true); }
static void BM_frame_without_rebuild(benchmark::State &state) { frame(state, false); }

BENCHMARK(BM_frame_with_rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frame_without_rebuild)->Unit(benchmark::kMicrosecond);

// keyhop_bench --frames N [rebuild]: only N crowded frames after the warm-up, for counting instructions.
int main(int argc, char **argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    start_headless();
    crowded_play();
    crowded_frames(argc > 3 && std::strcmp(argv[3], "rebuild") == 0, std::atoi(argv[2]));
    std::remove(level_path.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  start_headless();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(level_path.c_str());
  return 0;
}
