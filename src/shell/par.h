// Par times: the fewest play frames the solver found for a level, kept in a text file beside it,
// NAME.par for NAME.maz, and known by the hash of the level's content so that a level changed since
// shows no par of its old self.
#pragma once

#include <cstdint>
#include <string>

// The par file of the level file at level_path: its name with .par for a .maz at its end, or after it.
std::string par_path(const std::string &level_path);
// A par file's text: a comment naming the level and the time, then "par level-HASH FRAMES".
std::string par_text(const std::string &level_name, uint64_t level_hash, long frames);
// The par of the level of level_hash in a par file's text; -1 when it holds none for it.
long par_in_text(const std::string &text, uint64_t level_hash);
// The par of the level at level_path, of level_hash, from the file beside it; -1 when there is none, or
// it is no par file.
long level_par(const std::string &level_path, uint64_t level_hash);
