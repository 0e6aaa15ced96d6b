// A recorded input: which of the game's keys are held in each frame, read from run-length text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player.h"

// One bit per action of player.h: bit ACT_LEFT for Left, and so on.
using held_keys = uint8_t;

// The text has one run per line, "COUNT KEYS", where KEYS is '.' for none or letters from
// L (Left), R (Right), U (Up), S (Space), E (Enter), Q (Esc), P (pause); '#' starts a comment.
// On failure returns false with error as "LINE:COLUMN: message".
bool parse_replay(const std::string &text, std::vector<held_keys> &frames, std::string &error);

// The key letters of one frame, '.' for none.
std::string keys_text(held_keys keys);
