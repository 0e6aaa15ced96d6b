// What a level start costs on the crowded level: the level file read, the grid scanned for the player's
// start and the spikes, the spikes placed. It asks no more of the game than the grid, the enemies, the
// name of the level and start_level, so that scripts/measure-level-start.sh builds this same source on
// an older commit and measures the two side by side.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "crowded_level.h"
// Where the level start is declared: the run's own header once the run had a layer of its own, the
// world's before.
#if __has_include("run/level_start.h")
#include "run/level_start.h"
#endif
#include "world/world.h"

static std::string level_path;

// The crowded level written to a file of its own, and named as the level to start.
static void write_crowded_level() {
  crowded_grid();
  crowded_enemies();
  level_path = (std::filesystem::temp_directory_path() /
                ("keyhop-level-start-bench-" + std::to_string(getpid()) + ".maz"))
                   .string();
  FILE *f = std::fopen(level_path.c_str(), "wb");
  if (f == nullptr || std::fwrite(map, 1, sizeof(map), f) != sizeof(map) ||
      std::fwrite(enemy, 1, sizeof(enemy), f) != sizeof(enemy) || std::fclose(f) != 0) {
    std::fprintf(stderr, "keyhop_level_start_bench: cannot write %s\n", level_path.c_str());
    std::exit(1);
  }
  std::snprintf(filename, FILENAME_SIZE, "%s", level_path.c_str());
}

static void BM_init_level(benchmark::State &state) {
  for (auto _ : state) {
    if (start_level() != LEVEL_READY) state.SkipWithError("the crowded level did not load");
    benchmark::DoNotOptimize(map[0]);
  }
}
BENCHMARK(BM_init_level)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  write_crowded_level();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(level_path.c_str());
  return 0;
}
