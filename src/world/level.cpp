// Reading a level file: the grid and the enemy block, and the message for a file that is missing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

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
bool read_level_file(const char *name, void *enemy_block, size_t enemy_bytes) {
  FILE *f = open_regular_file(name);
  if (f == nullptr) return false;
  // Mended: a short file leaves zeros, never the previous level's cells and enemies.
  std::memset(map, 0, sizeof(map));
  std::memset(enemy_block, 0, enemy_bytes);
  size_t got = std::fread(map, 1, sizeof(map), f);
  if (got == sizeof(map)) got += std::fread(enemy_block, 1, enemy_bytes, f);
  // Mended: a name that names a folder opens but cannot be read; it is reported like a missing file.
  bool unreadable = std::ferror(f) != 0;
  std::fclose(f);
  return !unreadable;
}
