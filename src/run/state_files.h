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
enum state_read { STATE_READ_OK, STATE_READ_MISSING, STATE_READ_FAILED };
state_read read_state_lines(const std::string &file, long max_bytes, std::vector<state_line> &lines,
                            std::string &why);
