// The one bounded reader of every file the game and its tools read, and the text helpers they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"

// The most bytes a file of each kind may hold, far above any real one, so that a runaway file is
// refused or cut instead of filling the memory. A level's limit is its exact size, the world's
// LEVEL_BYTES.
constexpr size_t SETTINGS_MAX_BYTES = 64 * 1024;
constexpr size_t PROGRESS_MAX_BYTES = 1 << 20;
constexpr size_t RECORDS_MAX_BYTES = 1 << 20;
constexpr size_t CAMPAIGN_MAX_BYTES = 16 << 20;
constexpr size_t GRAPHICS_DATAFILE_MAX_BYTES = 16 << 20;
constexpr size_t SOUND_DATAFILE_MAX_BYTES = 8 << 20;
// A level's text, a replay, waypoints. Mended (M34): the tools read them whole, however large.
constexpr size_t TEXT_MAX_BYTES = 64u << 20;

enum read_status {
  READ_OK,
  READ_MISSING,      // no such file
  READ_NOT_REGULAR,  // a FIFO, a device or a socket: refused at once, never waited on or read
  READ_FOLDER,
  READ_TOO_LARGE,  // more than the limit: the bytes read are its first max_bytes
  READ_FAILED,     // could not be opened or read; error says why
};

struct file_read {
  read_status status;
  std::string bytes;
  int error;  // the system's errno for READ_MISSING and READ_FAILED, else 0
};

// The regular file at path (a link to one is followed), read once, at most max_bytes + 1 bytes of it.
file_read read_regular_file(const std::string &path, size_t max_bytes);
// The same read into buffer, which holds max_bytes + 1 bytes and which the caller keeps from one read to
// the next, so that a file read again and again costs no memory of its own; length is how many bytes of
// the buffer are the file's, at most max_bytes (none unless READ_OK or READ_TOO_LARGE). error as in
// file_read.
read_status read_regular_file_into(const std::string &path, char *buffer, size_t max_bytes, size_t &length,
                                   int &error);

// How a read failed, after the file's name in the tools' messages: "cannot be read", "is not a regular
// file" or "is longer than N bytes".
std::string read_failure(read_status status, size_t max_bytes);

// The regular file at path read once as read_regular_file reads it, as a stream of its bytes (see
// open_bytes); nullptr, as for a missing file, when it is not a regular file of at most max_bytes or
// cannot be read.
FILE *open_regular_file(const std::string &path, size_t max_bytes);

// open_bytes and sealed_bytes, the bytes of a file kept in memory, are the platform's.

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

// The lines of text, split at each '\n'; a last line without one counts, and an ending '\n' adds no
// empty line.
std::vector<std::string> text_lines(const std::string &text);

// Big-endian numbers read from bytes[at, end), as the library's datafiles hold them.
struct big_endian_reader {
  const std::string &bytes;
  size_t at, end;

  // false, with nothing read, when fewer than width bytes are left.
  bool number(size_t width, uint32_t &value);
  // false, with nothing skipped, when fewer than size bytes are left.
  bool skip(size_t size);
  size_t left() const { return end - at; }
};
