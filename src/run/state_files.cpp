// The files of the player's state folder: the bounded reading of their lines.
#include "run/state_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"

static constexpr long MIB = 1 << 20;

static std::string size_words(long bytes) {
  return bytes % MIB == 0 ? std::to_string(bytes / MIB) + " MiB" : std::to_string(bytes) + " bytes";
}

state_read read_state_lines(const std::string &file, long max_bytes, std::vector<state_line> &lines,
                            std::string &why) {
  file_read got = read_regular_file(file, (size_t)max_bytes);
  lines.clear();
  int number = 0;
  switch (got.status) {
    case READ_OK:
      for (std::string &line : text_lines(got.bytes)) {
        number++;
        if (!line.empty() && line[0] != '#') lines.push_back({number, std::move(line)});
      }
      return STATE_READ_OK;
    case READ_MISSING: why = std::strerror(got.error); return STATE_READ_MISSING;
    case READ_FAILED: why = std::strerror(got.error); return STATE_READ_FAILED;
    case READ_TOO_LARGE: why = "larger than " + size_words(max_bytes); return STATE_READ_FAILED;
    case READ_NOT_REGULAR:
    case READ_FOLDER: break;
  }
  why = "not a plain file of at most " + size_words(max_bytes);
  return STATE_READ_FAILED;
}
