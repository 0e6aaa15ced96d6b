// Fuzz target: the start-up handling of a chosen name and the reading of a campaign file, with every
// name the campaign gives started as a level.
//
// Input: the bytes up to the first zero byte are the chosen path (also tried as the program's own path),
// the bytes after it the campaign file. Level names are looked up in a scratch folder that holds one
// level file, "one.maz", and one folder, "folder.maz", so that names reach only files made here.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "headless.h"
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
#include "run/run.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/world.h"

static constexpr size_t NAME_LIMIT = 64;  // names read from one campaign at most

static void make_sandbox() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::string &dir = scratch_dir();
  std::filesystem::create_directories(dir + "/folder.maz");
  static int32_t one_level[MAP_CELLS];
  one_level[0] = T_START;
  one_level[1] = T_SPIKE;
  write_bytes(dir + "/one.maz", (const uint8_t *)one_level, sizeof(one_level));
  if (chdir(dir.c_str()) != 0) std::abort();
}

// The file selector hands over at most FILENAME_SIZE - 1 characters; the rest of start-up reads them.
static void chosen_name(const char *path, size_t len) {
  char chosen[FILENAME_SIZE];
  size_t kept = len < (size_t)FILENAME_SIZE - 1 ? len : (size_t)FILENAME_SIZE - 1;
  std::memcpy(chosen, path, kept);
  chosen[kept] = '\0';
  int32_t mode = mode_of(chosen);
  if (mode != MODE_SINGLE && mode != MODE_CAMPAIGN && mode != MODE_UNKNOWN) std::abort();

  std::string argv0(path, len);
  char dir[START_DIR_SIZE];
  start_directory(argv0.c_str(), dir);
  size_t dir_len = std::strlen(dir);
  if (dir_len >= (size_t)START_DIR_SIZE || argv0.compare(0, dir_len, dir) != 0) std::abort();
}

// Every name read is whole, has no white space and fits filename; a name too long, or one with a zero
// byte, leaves filename alone.
static void read_campaign(FILE *campaign) {
  for (size_t n = 0; n < NAME_LIMIT; n++) {
    char before[FILENAME_SIZE];
    std::memcpy(before, filename, sizeof(before));
    next_status status = read_level_name(campaign);
    if (status == NEXT_NONE) return;
    if (status == NEXT_TOO_LONG || status == NEXT_ZERO_BYTE) {
      if (std::memcmp(before, filename, sizeof(before)) != 0) std::abort();
      return;
    }
    size_t len = strnlen(filename, FILENAME_SIZE);
    if (len == 0 || len >= (size_t)FILENAME_SIZE) std::abort();
    for (size_t i = 0; i < len; i++)
      if (std::strchr(" \t\n\r\v\f", filename[i]) != nullptr) std::abort();
    if (std::strcmp(filename, END_MARKER) == 0) return;
    if (std::strchr(filename, '/') != nullptr) continue;
    std::error_code no_throw;
    bool folder = std::filesystem::is_directory(filename, no_throw);
    level_status started = start_level();
    if (folder && started != LEVEL_MISSING) std::abort();
  }
}

// The same campaign opened by a run, as the game opens it: either its first level begins, or the run
// is over with the end marker's status 0 and no message, or with status 1 and a message.
static void open_in_a_run(const std::string &path) {
  reset_run();
  held_source no_keys;
  run_screen no_screen;
  game_run run(no_keys, no_screen);
  bool began = run.begin(path);
  const run_outcome &ended = run.outcome();
  bool fits = began ? run.phase() == PHASE_PLAY
                    : (ended.end == RUN_END && ended.status == 0 && ended.words().empty()) ||
                          (ended.end == RUN_FAULT && ended.status == 1 && !ended.words().empty());
  if (!fits) std::abort();
  // The campaign's file is closed again within the input, so that the leak check, which does not see
  // into the C library's own allocations, finds its bytes held.
  reset_run();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  start_headless();
  make_sandbox();
  reset_run();
  const char *text = (const char *)bytes;
  const void *zero = std::memchr(bytes, 0, size);
  size_t name_len = zero != nullptr ? (size_t)((const uint8_t *)zero - bytes) : size;
  chosen_name(text, name_len);

  size_t rest = zero != nullptr ? name_len + 1 : size;
  static const std::string path = scratch_dir() + "/tour.cpn";
  write_bytes(path, bytes + rest, size - rest);
  FILE *campaign = open_regular_file(path, CAMPAIGN_MAX_BYTES);
  if (campaign == nullptr) std::abort();
  read_campaign(campaign);
  std::fclose(campaign);
  open_in_a_run(path);
  return 0;
}
