// Writing the player's settings back into keyhop.cfg, line by line, keeping what the player wrote.
#include "shell/settings_file.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "platform/file_system.h"
#include "platform/folders.h"

static constexpr const char *BLANKS = " \t";

// The name of a "name = value" line, or empty for any other line; a '\r' of a CRLF ending is no part of it.
static std::string line_name(const std::string &line, size_t &eq) {
  size_t first = line.find_first_not_of(BLANKS);
  if (first == std::string::npos || line[first] == '#') return "";
  eq = line.find('=', first);
  if (eq == std::string::npos) return "";
  size_t last = line.find_last_not_of(BLANKS, eq == 0 ? 0 : eq - 1);
  if (last == std::string::npos || last < first || eq == first) return "";
  return line.substr(first, last - first + 1);
}

// The line with its value replaced: the name, the '=' and the blanks after it as the line had them, and
// the line's own ending.
static std::string with_value(const std::string &line, size_t eq, const std::string &value) {
  bool crlf = !line.empty() && line.back() == '\r';
  size_t value_at = line.find_first_not_of(BLANKS, eq + 1);
  if (value_at == std::string::npos || (crlf && value_at == line.size() - 1)) value_at = line.size() - crlf;
  return line.substr(0, value_at) + value + (crlf ? "\r" : "");
}

std::string settings_text_with(const std::string &text, const std::vector<setting_line> &values) {
  std::vector<bool> found(values.size(), false);
  std::string out;
  size_t at = 0;
  bool crlf = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    bool ended = end != std::string::npos;
    std::string line = text.substr(at, ended ? end - at : std::string::npos);
    at = ended ? end + 1 : text.size();
    crlf = !line.empty() && line.back() == '\r';
    size_t eq = 0;
    std::string name = line_name(line, eq);
    for (size_t v = 0; !name.empty() && v < values.size(); v++)
      if (strcasecmp(name.c_str(), values[v].name.c_str()) == 0) {
        line = with_value(line, eq, values[v].value);
        found[v] = true;
      }
    out += line;
    if (ended) out += '\n';
  }
  // New lines end as the file's last line ends, and a last line without an ending gets one first.
  const char *ending = crlf ? "\r\n" : "\n";
  for (size_t v = 0; v < values.size(); v++) {
    if (found[v]) continue;
    if (!out.empty() && out.back() != '\n') out += ending;
    out += values[v].name + " = " + values[v].value + ending;
  }
  return out;
}

bool write_settings(const std::string &path, const std::vector<setting_line> &values, std::string &why) {
  std::error_code error;
  std::filesystem::path file(path);
  // A settings file kept elsewhere and linked here is replaced where it lives; the link stays.
  if (std::filesystem::is_symlink(file, error)) {
    std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) {
      why = path + ": " + error.message();
      return false;
    }
    file = target;
  }
  file_read got = read_regular_file(file.string(), SETTINGS_MAX_BYTES);
  if (got.status != READ_OK && got.status != READ_MISSING) {
    // Writing would lose what could not be read.
    why = file.string() + " " + read_failure(got.status, SETTINGS_MAX_BYTES);
    return false;
  }
  std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    why = folder.string() + ": " + error.message();
    return false;
  }
  unsigned old_mode = 0;
  bool had = permissions_of(file.string(), old_mode);
  if (!replace_file(folder.empty() ? "." : folder.string(), file.filename().string(),
                    settings_text_with(got.bytes, values))) {
    why = file.string() + ": " + std::strerror(errno);
    return false;
  }
  // The file keeps the permissions the player gave it.
  if (had) set_permissions(file.string(), old_mode);
  return true;
}
