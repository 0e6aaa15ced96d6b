// The tools' input files read with a bound on their size, and short printable quotes of their text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most a text input of the tools (a level's text, a replay, waypoints) may hold: far above any
// real one, so that a device or a runaway file is refused instead of filling the memory.
constexpr size_t MAX_TEXT_BYTES = 64u << 20;

// How a bounded read went.
enum read_status { READ_OK, READ_MISSING, READ_TOO_LONG };

// Reads at most limit bytes of path into contents, looking one byte further to see whether there are
// more; READ_TOO_LONG then, with contents left empty.
read_status read_at_most(const std::string &path, size_t limit, std::string &contents);

// The message for a bounded read that failed, after the file's name: "cannot be read" or "is longer
// than N bytes".
std::string read_failure(read_status status, size_t limit);

// The most characters of a file's text that a message quotes.
constexpr size_t EXCERPT_CHARS = 40;

// text as a message quotes it: at most EXCERPT_CHARS characters, anything but printable ASCII as
// \xNN, and "..." when it was cut.
std::string excerpt(const std::string &text);

// One word of a line of text and the column it starts at, counted from 1.
struct word_rec {
  std::string text;
  int column;
};

// The words of line, separated by any of the characters in blanks.
std::vector<word_rec> split_words(const std::string &line, const char *blanks);
