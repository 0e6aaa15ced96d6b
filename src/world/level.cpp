// Reading a level file: the grid and the enemy block, and the message for a file that is missing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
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

// The level file's bytes and the one past them that tells a longer file, kept from one level start to the
// next so that a start costs the heap nothing.
static char level_buffer[LEVEL_BYTES + 1];

// The grid block then the enemy block; whatever a short file does not reach is zero.
bool read_level_file(const char *name, void *enemy_block, size_t enemy_bytes) {
  const size_t enemy_read = std::min(enemy_bytes, (size_t)ENEMY_BLOCK_BYTES);
  size_t length;
  int error;
  read_status status = read_regular_file_into(name, level_buffer, sizeof(map) + enemy_read, length, error);
  // Mended (M13): a name that names a folder opened but could not be read; it is reported like a missing
  // file.
  if (status != READ_OK && status != READ_TOO_LARGE) return false;
  // Mended (M2): a short file leaves zeros, never the previous level's cells and enemies.
  const size_t in_map = std::min(length, sizeof(map));
  const size_t in_enemies = length - in_map;
  char *cells = reinterpret_cast<char *>(map);
  char *enemies = static_cast<char *>(enemy_block);
  std::memcpy(cells, level_buffer, in_map);
  std::memset(cells + in_map, 0, sizeof(map) - in_map);
  std::memcpy(enemies, level_buffer + in_map, in_enemies);
  std::memset(enemies + in_enemies, 0, enemy_bytes - in_enemies);
  return true;
}
