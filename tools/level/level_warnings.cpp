// The level tool's warnings: levels the game plays, but not as their author can have meant.
#include <allegro.h>

#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "level_text.h"

namespace {

// Scans the whole grid afresh for each tile code in question, then looks through the enemy
// records, adding a sentence per problem found. The level is only read and nothing is refused
// here: an empty list means no warnings, and the caller decides whether one stops it.
constexpr int KEY_KINDS = T_KEY3 - T_KEY1 + 1;

int count_code(const level_image &level, int32_t code) {
  int n = 0;
  for (int32_t c : level.grid) n += c == code;
  return n;
}

}  // namespace

std::vector<std::string> level_warnings(const level_image &level) {
  std::vector<std::string> out;
  if (count_code(level, T_START) == 0)
    out.push_back("no start tile: the player starts where the last level left it");
  if (count_code(level, T_EXIT) == 0) out.push_back("no exit tile: the level cannot be won");
  // Relies on key and door codes running consecutively in the same order: k = 1 pairs T_KEY1 + 1
  // with T_DOOR1 + 1 and is reported as kind 2.
  for (int k = 0; k < KEY_KINDS; k++) {
    std::string kind = std::to_string(k + 1);
    bool has_key = count_code(level, T_KEY1 + k) > 0, has_door = count_code(level, T_DOOR1 + k) > 0;
    if (has_door && !has_key) out.push_back("a door " + kind + " but no key " + kind + ": it never opens");
    if (has_key && !has_door) out.push_back("a key " + kind + " but no door " + kind + ": it opens nothing");
  }
  int spikes = count_code(level, T_SPIKE);
  if (spikes > SPIKE_COUNT)
    out.push_back(std::to_string(spikes) + " spike tiles: only the first " + std::to_string(SPIKE_COUNT) +
                  ", column by column, become spikes; the others are harmless");
  for (int i = 0; i < ENEMY_COUNT; i++) {
    const enemy_rec &e = level.enemies[i];
    // Records whose alive is not 1 are skipped, whatever their kind holds.
    if (e.alive == 1 && (e.kind < 1 || e.kind > ENEMY_KINDS))
      out.push_back("enemy " + std::to_string(i) + " has kind " + std::to_string(e.kind) + ", not 1 to " +
                    std::to_string(ENEMY_KINDS) + ": it moves and hurts but is never drawn");
  }
  return out;
}
