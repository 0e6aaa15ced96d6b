// Starting a level: the level file, the player's start cell, the spikes and the per-level resets.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hazards/hazards.h"
#include "player/player.h"
#include "world/world.h"

// Built by appending: GCC 12 at -O3 takes "\n" + std::string for an overlapping copy and stops the build.
std::string missing_message(const char *name) {
  std::string message = "\n";
  message += name;
  message += " does not exits.  ";
  return message;
}

void print_missing(const char *name) {
  std::fputs(missing_message(name).c_str(), stdout);
  std::fflush(stdout);
}

FILE *open_regular_file(const char *name) {
  // Mended: a pipe named as a level or a campaign blocked the game in its opening for ever, and a device
  // was read without end. Opening without blocking and looking at what was opened (not at the name
  // first) keeps both out.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE *f = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    f = fdopen(fd, "r");
  if (f == nullptr) close(fd);
  return f;
}

// The grid block then the enemy block; whatever a short file does not reach is zero.
static bool read_level_file(const char *name) {
  FILE *f = open_regular_file(name);
  if (f == nullptr) return false;
  // Mended: a short file leaves zeros, never the previous level's cells and enemies.
  std::memset(map, 0, sizeof(map));
  std::memset(enemy, 0, sizeof(enemy));
  size_t got = std::fread(map, 1, sizeof(map), f);
  if (got == sizeof(map)) got += std::fread(enemy, 1, sizeof(enemy), f);
  // Mended: a name that names a folder opens but cannot be read; it is reported like a missing file.
  bool unreadable = std::ferror(f) != 0;
  std::fclose(f);
  return !unreadable;
}

level_status start_level() {
  empty_spikes();
  if (std::strcmp(filename, END_MARKER) == 0) return LEVEL_END_MARKER;
  if (!read_level_file(filename)) return LEVEL_MISSING;
  // Column by column, top to bottom: the last start cell wins, and spikes take their slots in this order.
  for (int c = 0; c < MAP_W; c++) {
    for (int r = 0; r < MAP_H; r++) {
      int32_t code = map[r * MAP_W + c];
      if (code == T_START) {
        you.x = c * TILE;
        you.y = r * TILE;
      } else if (code == T_SPIKE) {
        place_spike(c, r);
      }
    }
  }
  // Kept quirk: on_ground, jump_height and shot_delay carry over from the level before.
  you.jumping = 0;
  you.health = START_HEALTH;
  you.hurt_time = 0;
  you.blink = BLINK_TIME;
  you.level_done = 0;
  you.key3 = 0;
  you.key2 = 0;
  you.key1 = 0;
  you.ammo = 0;
  for (bullet_rec &b : bullet) b.active = 0;
  you_bullet.active = 0;
  return LEVEL_READY;
}
