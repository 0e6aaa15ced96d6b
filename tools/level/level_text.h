// The text form of a level file: a grid of glyphs, cell lines for codes without a glyph, enemy lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hazards/hazards.h"
#include "world/world.h"

// A level file's contents, the grid block and the enemy block.
struct level_image {
  int32_t grid[MAP_CELLS];
  enemy_rec enemies[ENEMY_COUNT];
};

// The bytes of a level file, exactly LEVEL_BYTES of them, and back. decode_level refuses any other size.
std::string encode_level(const level_image &level);
bool decode_level(const std::string &bytes, level_image &level, std::string &error);

// Text form of a level; format_level and parse_level are inverse for every level image.
std::string format_level(const level_image &level);

// Fills level from its text form. On failure returns false with error as "LINE:COLUMN: message",
// both counted from 1.
bool parse_level(const std::string &text, level_image &level, std::string &error);

// A glyph of the grid, the tile code it stands for and what that code is in play.
struct level_glyph {
  char glyph;
  int32_t code;
  const char *meaning;
};

// Every glyph of the grid, in the order of the text's legend.
std::vector<level_glyph> level_glyphs();

// What the game accepts in a level but makes it unfair or unplayable, one sentence each, in the order
// they are found: no start or exit tile, a door without its key or a key without its door, more spike
// tiles than the game has spikes, an enemy in play whose kind has no picture.
std::vector<std::string> level_warnings(const level_image &level);
