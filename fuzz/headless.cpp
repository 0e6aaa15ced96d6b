// The fuzz targets' start: the library without drivers, the tests' datafile made in memory, a scratch
// folder, and levels started from the input.
#include "headless.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "datafile/datafile.h"
#include "memory_datafile.h"
#include "player/player.h"
#include "render/display.h"
#include "run/reset.h"
#include "world/world.h"

namespace {

// A script byte's upper four bits are ignored, so 0x13 holds the same keys as 3.
constexpr int KEY_LEFT_BIT = 1;
constexpr int KEY_RIGHT_BIT = 2;
constexpr int KEY_UP_BIT = 4;
constexpr int KEY_SPACE_BIT = 8;

}  // namespace

void start_headless() {
  static bool started = false;
  if (started) return;
  started = true;
  install_allegro(SYSTEM_NONE, &errno, atexit);
  data = test_data();
  open_memory_screen();
}

const std::string &scratch_dir() {
  static std::string dir;
  if (dir.empty()) {
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("keyhop-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    dir = base.string();
    // The handler is registered after dir is constructed, so at exit it runs before dir is
    // destroyed and can still read the path.
    std::atexit([] { std::filesystem::remove_all(dir); });
  }
  return dir;
}

// An existing file is replaced, and size 0 leaves an empty file without reading bytes.
void write_bytes(const std::string &path, const uint8_t *bytes, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, f) != size) std::abort();
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
  if (std::fclose(f) != 0) std::abort();
}

level_input split_level_input(const uint8_t *bytes, size_t size) {
  size_t script_len = size > 0 ? bytes[0] : 0;
  // A length byte larger than the input is cut to what follows it: with 10 bytes and a first byte
  // of 200, the script gets 9 and the level none. A first byte of 3 gives a script of 3 and a
  // level of 6.
  if (script_len + 1 > size) script_len = size > 0 ? size - 1 : 0;
  size_t level_start = size > 0 ? script_len + 1 : 0;
  // Both parts point into bytes, which must outlive the result.
  return {bytes + 1, script_len, bytes + level_start, size - level_start};
}

static uint32_t script_keys(const level_input &in, int frame) {
  // A script of 3 bytes gives frame 4 its byte 1; a negative frame or an empty script holds no
  // key.
  uint8_t bits = frame >= 0 && in.script_len > 0 ? in.script[frame % in.script_len] : 0;
  uint32_t held = 0;
  if (bits & KEY_LEFT_BIT) held |= action_bit(ACT_LEFT);
  if (bits & KEY_RIGHT_BIT) held |= action_bit(ACT_RIGHT);
  if (bits & KEY_UP_BIT) held |= action_bit(ACT_JUMP);
  if (bits & KEY_SPACE_BIT) held |= action_bit(ACT_SHOOT);
  return held;
}

namespace {

// The input's script, one byte a frame, repeated.
class script_source : public action_source {
 public:
  const level_input *in = nullptr;
  int frame = 0;
  // The source never runs out, so the caller has to bound the frames.
  bool next(uint32_t &held) override {
    held = script_keys(*in, frame++);
    return true;
  }
};

}  // namespace

// The script keeps a pointer to in, so in must live as long as the run is stepped. The next call
// replaces the run behind the returned reference.
game_run &start_level_input(const level_input &in) {
  start_headless();
  reset_run();
  static script_source script;
  static run_screen no_screen;
  static std::optional<game_run> run;
  script.in = &in;
  script.frame = 0;
  run.emplace(script, no_screen);
  static const std::string path = scratch_dir() + "/level.maz";
  write_bytes(path, in.level, in.level_len);
  // Whatever the level bytes are, even none, the run must begin.
  if (!run->begin(path)) std::abort();
  return *run;
}

void hold_script_keys(const level_input &in, int frame) { actions.held = script_keys(in, frame); }

void check_play_state(const camera_rec &cam) {
  // A pixel offset may equal TILE itself, not only TILE - 1.
  bool camera_in_grid = cam.cam_tile_x >= 0 && cam.cam_tile_x <= CAM_MAX_TILE_X && cam.cam_tile_y >= 0 &&
                        cam.cam_tile_y <= CAM_MAX_TILE_Y && cam.cam_pixel_x >= 0 && cam.cam_pixel_x <= TILE &&
                        cam.cam_pixel_y >= 0 && cam.cam_pixel_y <= TILE;
  bool health_in_range = you.health >= 0 && you.health <= START_HEALTH;
  bool inside_columns = you.x >= 0 && you.x <= MAP_PIXELS_W - PLAYER_W;
  if (!camera_in_grid || !health_in_range || !inside_columns) std::abort();
}
