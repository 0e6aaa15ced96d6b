// The files of the state folder that progress and best times share.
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
// Makes the folder where it is missing and takes its lock file lock_name, waiting for every other run
// that holds it; the lock's descriptor, which closing gives back, or -1 with errno set.
int lock_state_folder(const std::string &folder, const char *lock_name);
// text as the file name in folder, through a temporary file name.XXXXXX (six letters or digits) renamed
// over the old one; false with errno.
bool replace_state_file(const std::string &folder, const std::string &name, const std::string &text);
// Removes the temporary files that saves killed before their rename left in folder: regular files named
// STEM.XXXXXX, six letters or digits, whose STEM owned accepts. Called with the folder's lock held, so
// that no save still writing loses its file; links, folders and other names are left alone.
void remove_left_temporaries(const std::string &folder, bool (*owned)(const std::string &stem));
