// The files of the player's state folder: the bounded reading of their lines.
#include "run/state_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "platform/folders.h"

static constexpr long MIB = 1 << 20;

static std::string size_words(long bytes) {
  // 1048576 gives "1 MiB", while 1500000, no whole multiple, gives "1500000 bytes".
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
    case READ_TOO_LARGE: why = "larger than " + size_words(max_bytes); return STATE_READ_TOO_LARGE;
    case READ_NOT_REGULAR:
    case READ_FOLDER: break;
  }
  why = "not a plain file of at most " + size_words(max_bytes);
  return STATE_READ_FAILED;
}

static constexpr const char *SET_ASIDE_SUFFIX = ".damaged";
// More set-aside files of one store than anyone keeps: past it, nothing more is set aside.
static constexpr int SET_ASIDE_MAX = 1000;

// The first of NAME.damaged, NAME.damaged.2, ... with nothing at it, links and all; empty when all are taken.
static std::string free_set_aside_name(const std::string &folder, const std::string &name) {
  for (int n = 1; n <= SET_ASIDE_MAX; n++) {
    std::string candidate = name + SET_ASIDE_SUFFIX + (n == 1 ? "" : "." + std::to_string(n));
    std::error_code error;
    std::filesystem::file_status st = std::filesystem::symlink_status(folder + "/" + candidate, error);
    if (st.type() == std::filesystem::file_type::not_found) return candidate;
  }
  errno = EEXIST;
  return "";
}

std::string set_aside_lines(const std::string &folder, const std::string &name,
                            const std::vector<state_line> &damaged) {
  std::string aside = free_set_aside_name(folder, name);
  if (aside.empty()) return "";
  std::string text;
  for (const state_line &line : damaged) text += line.text + "\n";
  return replace_file(folder, aside, text) ? folder + "/" + aside : "";
}

std::string set_aside_file(const std::string &folder, const std::string &name) {
  std::string aside = free_set_aside_name(folder, name);
  if (aside.empty()) return "";
  std::error_code error;
  std::filesystem::rename(folder + "/" + name, folder + "/" + aside, error);
  if (error) {
    errno = error.value();
    return "";
  }
  return folder + "/" + aside;
}

std::string damaged_lines_words(const std::vector<state_line> &damaged) {
  if (damaged.size() == 1) return "line " + std::to_string(damaged[0].number);
  return std::to_string(damaged.size()) + " lines (the first is line " + std::to_string(damaged[0].number) +
         ")";
}
