// The files of the state folder that progress and best times share: their lines read; the lock and
// the replacement are the platform's (platform/folders.h).
#pragma once

#include <string>
#include <vector>

// A line of a state file with its number, counted from 1.
struct state_line {
  int number;
  std::string text;
};

// A read takes only a plain file of at most max_bytes (never waiting on a pipe in its place) and says why
// not; a missing file is no fault. It gives the file's lines but blank ones and '#' comments.
// STATE_READ_TOO_LARGE is a plain file over max_bytes; STATE_READ_FAILED anything else that cannot be read.
enum state_read { STATE_READ_OK, STATE_READ_MISSING, STATE_READ_TOO_LARGE, STATE_READ_FAILED };
state_read read_state_lines(const std::string &file, long max_bytes, std::vector<state_line> &lines,
                            std::string &why);

// What a save does with a store's file before writing it again, called under the store's lock: the lines
// that could not be read are written, as they stood, to a file of their own, and a file over its limit is
// moved aside whole; either way under the first free name of NAME.damaged, NAME.damaged.2, and so on, so
// that nothing the player had is lost or overwritten. The new name's path, or empty with errno set.
std::string set_aside_lines(const std::string &folder, const std::string &name,
                            const std::vector<state_line> &damaged);
std::string set_aside_file(const std::string &folder, const std::string &name);
// The words for n damaged lines, the first of them numbered: "line 4" or "3 lines (the first is line 4)".
std::string damaged_lines_words(const std::vector<state_line> &damaged);
