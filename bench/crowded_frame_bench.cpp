// What a frame of play costs on the crowded level, drawn and shown on the memory screen, with and without
// a rebuild of the tile layer. It asks no more of the game than the level start, begin_play, play_frame
// and the memory screen, so that scripts/measure-crowded-frame.sh builds this same source on an older
// commit and measures the two side by side.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "crowded_level.h"
// Where the game's parts are declared: the layers' own headers once the datafile, the display and the run
// had them, one header of the drawing and one of the program before.
#if __has_include("datafile/datafile.h")
#include "datafile/datafile.h"
#include "render/display.h"
#include "render/draw.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/reset.h"
#else
#include "render/render.h"
#include "shell/shell.h"
#endif
#include "player/player.h"

static constexpr int WARM_UP_FRAMES = 300;  // the camera settles and every patrol is under way
static constexpr int BULLET_GAP = 9;        // pixels between bullets on the player's row, all left of it

static bullet_rec bullets_in_flight[BULLET_COUNT];
static std::string level_path;
static camera_rec cam;

static void fail(const std::string &why) {
  std::fprintf(stderr, "keyhop_crowded_frame_bench: %s\n", why.c_str());
  std::exit(1);
}

// The crowded level written to a file of its own, the library started for drawing into memory, and
// the level played until everything is under way.
static void crowded_play() {
  install_allegro(SYSTEM_NONE, &errno, atexit);
  std::string name = std::string(KEYHOP_GAME_DIR) + "/" + DATAFILE_NAME;
  const char *problem;
  data = load_game_datafile(name.c_str(), &problem);
  if (data == nullptr) fail(problem);
  open_memory_screen();
  reset_run();
  crowded_grid();
  crowded_enemies();
  for (int i = 0; i < BULLET_COUNT; i++)
    bullets_in_flight[i] = bullet_rec{(VIEW_COL + 1) * TILE + i * BULLET_GAP, START_ROW * TILE + 6, 1, 0};
  level_path = (std::filesystem::temp_directory_path() /
                ("keyhop-crowded-frame-bench-" + std::to_string(getpid()) + ".maz"))
                   .string();
  FILE *f = std::fopen(level_path.c_str(), "wb");
  if (f == nullptr || std::fwrite(map, 1, sizeof(map), f) != sizeof(map) ||
      std::fwrite(enemy, 1, sizeof(enemy), f) != sizeof(enemy) || std::fclose(f) != 0)
    fail("cannot write " + level_path);
  reset_run();
  std::snprintf(filename, FILENAME_SIZE, "%s", level_path.c_str());
  if (start_level() != LEVEL_READY) fail("the crowded level did not load");
  begin_play(cam);
  for (int i = 0; i < WARM_UP_FRAMES; i++) {
    std::memcpy(bullet, bullets_in_flight, sizeof(bullet));
    play_frame(cam);
  }
}

// One frame of play; the bullets are put back in flight before each one, so that all 20 always fly.
static void frame(benchmark::State &state, bool rebuild) {
  for (auto _ : state) {
    std::memcpy(bullet, bullets_in_flight, sizeof(bullet));
    if (rebuild) redraw_flag = 1;
    play_frame(cam);
    benchmark::DoNotOptimize(screen->line[0][0]);
  }
  if (you.health != START_HEALTH) state.SkipWithError("the crowded level did not stay as built");
}

static void BM_crowded_frame_with_rebuild(benchmark::State &state) { frame(state, true); }
static void BM_crowded_frame_without_rebuild(benchmark::State &state) { frame(state, false); }
BENCHMARK(BM_crowded_frame_with_rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_crowded_frame_without_rebuild)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  crowded_play();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(level_path.c_str());
  return 0;
}
