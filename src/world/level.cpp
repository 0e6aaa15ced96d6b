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

// The grid block then the enemy block; whatever a short file does not reach is zero.
bool read_level_file(const char *name, void *enemy_block, size_t enemy_bytes) {
  file_read got = read_regular_file(name, sizeof(map) + enemy_bytes);
  // Mended (M13): a name that names a folder opened but could not be read; it is reported like a missing
  // file.
  if (got.status != READ_OK && got.status != READ_TOO_LARGE) return false;
  // Mended (M2): a short file leaves zeros, never the previous level's cells and enemies.
  std::memset(map, 0, sizeof(map));
  std::memset(enemy_block, 0, enemy_bytes);
  const size_t in_map = std::min(got.bytes.size(), sizeof(map));
  std::memcpy(map, got.bytes.data(), in_map);
  std::memcpy(enemy_block, got.bytes.data() + in_map, got.bytes.size() - in_map);
  return true;
}
