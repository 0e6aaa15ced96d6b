// The player's settings: the file in the desktop's configuration folder, its environment overrides, key
// names, gamepad buttons, and the messages for what cannot be used.
#include "shell/settings.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "files/files.h"
#include "input/input.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "player/player.h"

static constexpr const char *SETTINGS_FOLDER = "keyhop";
static constexpr const char *SETTINGS_FILE = "keyhop.cfg";
static constexpr const char *ENV_PREFIX = "KEYHOP_";
static_assert(PAD_BUTTONS == PAD_BUTTONS_MAX, "one bit of a button mask per button a pad reports");

// A key or pad setting of one action, named from the table of the actions' facts.
struct key_setting {
  std::string name;
  action act;
  std::string default_value;
};

// key_NAME for every action, and joy_NAME for those on the pad, in the actions' order.
static std::vector<key_setting> action_settings(const char *prefix, bool pad) {
  std::vector<key_setting> settings;
  for (const action_fact &f : ACTION_FACTS)
    if (!pad || f.on_pad)
      settings.push_back({prefix + std::string(f.name), f.act, pad ? buttons_text(f.buttons) : f.key});
  return settings;
}
// Made at their first use, so that settings read while the program starts find them made.
static const std::vector<key_setting> &key_settings() {
  static const std::vector<key_setting> settings = action_settings("key_", false);
  return settings;
}
static const std::vector<key_setting> &pad_settings() {
  static const std::vector<key_setting> settings = action_settings("joy_", true);
  return settings;
}

static const char *const OTHER_SETTINGS[] = {"display", "scale", "sound", "volume",
                                             "timer",   "ghost", "speed", "difficulty"};

// The buttons of a value such as "0", "1 2", "1, 2" or "none"; false when it is none of these.
static bool read_buttons(const std::string &value, uint32_t &buttons) {
  uint32_t found = 0;
  if (strcasecmp(value.c_str(), "none") == 0) {
    buttons = 0;
    return true;
  }
  size_t i = 0, numbers = 0;
  while (i < value.size()) {
    if (value[i] == ' ' || value[i] == '\t' || value[i] == ',') {
      i++;
      continue;
    }
    int b = 0;
    size_t digits = 0;
    while (i < value.size() && std::isdigit((unsigned char)value[i]) && digits <= 2) {
      b = b * 10 + (value[i++] - '0');
      digits++;
    }
    if (digits == 0 || digits > 2 || b >= PAD_BUTTONS) return false;
    if (i < value.size() && value[i] != ' ' && value[i] != '\t' && value[i] != ',') return false;
    found |= 1u << b;
    numbers++;
  }
  if (numbers == 0) return false;
  buttons = found;
  return true;
}

std::string settings_path() {
  std::string folder = config_folder(SETTINGS_FOLDER);
  return folder.empty() ? "" : folder + "/" + SETTINGS_FILE;
}

// True when text is well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
static bool is_utf8(const std::string &text) {
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = (unsigned char)text[i];
    size_t more;
    uint32_t cp;
    if (c < 0x80) {
      i++;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i - 1 < more) return false;
    for (size_t k = 1; k <= more; k++) {
      unsigned char d = (unsigned char)text[i + k];
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += more + 1;
  }
  return true;
}

static std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

static bool known_setting(const std::string &name) {
  for (const char *n : OTHER_SETTINGS)
    if (strcasecmp(name.c_str(), n) == 0) return true;
  for (const key_setting &k : key_settings())
    if (strcasecmp(name.c_str(), k.name.c_str()) == 0) return true;
  for (const key_setting &k : pad_settings())
    if (strcasecmp(name.c_str(), k.name.c_str()) == 0) return true;
  return false;
}

struct file_entry {
  std::string name;
  std::string value;
  int line;
  std::string text;  // the whole line, for a message about a line that names it again
};

// Messages are sorted by the file's line they speak of; the environment's come after the file's.
static constexpr int ENV_LINE = INT_MAX;

struct line_message {
  int line;
  std::string text;
};

// The "name = value" lines of a settings text; every other line but blanks and '#' comments is a
// message. Names are matched without regard to case and the first line of a name counts, as the
// library's own configuration files have it; a later line of the same name is named with the first.
static std::vector<file_entry> scan_lines(const std::string &text, const std::string &file,
                                          std::vector<line_message> &messages) {
  std::vector<file_entry> entries;
  int line_no = 0;
  for (std::string line : text_lines(text)) {
    line_no++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string at = file + ":" + std::to_string(line_no) + ": ";
    // Mended (M28): text that is not UTF-8 was handed to the library's reader, which then lost the next line.
    if (!is_utf8(line)) {
      messages.push_back({line_no, at + "not UTF-8 text, ignored: \"" + excerpt(line) + "\""});
      continue;
    }
    std::string body = trimmed(line);
    if (body.empty() || body[0] == '#') continue;
    size_t eq = body.find('=');
    std::string name = eq == std::string::npos ? "" : trimmed(body.substr(0, eq));
    // Mended (M27): a line that is not "name = value", or names no setting, was ignored without a word.
    if (name.empty()) {
      messages.push_back({line_no, at + "not a \"name = value\" line, ignored: \"" + excerpt(body) + "\""});
      continue;
    }
    if (!known_setting(name)) {
      messages.push_back(
          {line_no, at + "unknown setting \"" + excerpt(name) + "\", ignored: \"" + excerpt(body) + "\""});
      continue;
    }
    const file_entry *first = nullptr;
    for (const file_entry &e : entries)
      if (first == nullptr && strcasecmp(e.name.c_str(), name.c_str()) == 0) first = &e;
    // Mended (M57): a repeated line was ignored without a word, so that the player's later change did
    // nothing.
    if (first != nullptr) {
      std::string stands = std::to_string(first->line);
      messages.push_back({line_no, at + "\"" + excerpt(name) + "\" is set again, ignored: \"" +
                                       excerpt(body) + "\"; line " + stands + " stands: \"" +
                                       excerpt(first->text) + "\""});
      continue;
    }
    entries.push_back({name, trimmed(body.substr(eq + 1)), line_no, body});
  }
  return entries;
}

// Where the settings come from: the file's lines and, for the game, the environment.
struct setting_sources {
  const std::vector<file_entry> &entries;
  const std::string &file;
  bool environment;
};

// Where a value came from: named for messages, and the line the messages are sorted by.
struct value_source {
  std::string where;
  int line;
};

// One setting's value: its environment variable when looked at, set and not empty, else the file's
// entry; false when neither has it.
static bool setting_value(const setting_sources &from, const char *name, std::string &value,
                          value_source &source) {
  if (from.environment) {
    std::string env_name = ENV_PREFIX;
    for (const char *c = name; *c != '\0'; c++) env_name += (char)std::toupper((unsigned char)*c);
    const char *env = std::getenv(env_name.c_str());
    if (env != nullptr && env[0] != '\0') {
      value = env;
      source = {env_name, ENV_LINE};
      return true;
    }
  }
  for (const file_entry &e : from.entries)
    if (strcasecmp(e.name.c_str(), name) == 0) {
      value = e.value;
      source = {std::string(name) + " in " + from.file + ":" + std::to_string(e.line), e.line};
      return true;
    }
  return false;
}

// What each kind of setting takes, named in the message for a value it cannot use.
static const char *const DISPLAY_VALUES = "original, window or fullscreen";
static const char *const SOUND_VALUES = "on or off";
static const char *const DIFFICULTY_VALUES = "easy, normal or hard";

static std::string scale_values() { return "auto or a whole number from 1 to " + std::to_string(SCALE_MAX); }
static std::string pad_values() {
  return "button numbers from 0 to " + std::to_string(PAD_BUTTONS - 1) +
         " apart by spaces or commas, or none";
}
static std::string speed_values() {
  return "a whole number from " + std::to_string(SPEED_MIN) + " to " + std::to_string(SPEED_FULL);
}
static std::string volume_values() { return "a whole number from 0 to " + std::to_string(VOLUME_MAX); }

static std::string key_values() { return "a letter, a digit, f1 to f12, pad0 to pad9, " + named_key_list(); }

static line_message bad_value(const value_source &source, const std::string &value,
                              const std::string &allowed, const std::string &used) {
  return {source.line, "Unknown value \"" + excerpt(value) + "\" for " + source.where +
                           " (allowed: " + allowed + "); using \"" + used + "\""};
}

// A difficulty's name, in upper or lower case.
static bool read_difficulty(const std::string &value, difficulty &d) {
  std::string lower = value;
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return difficulty_of(lower, d);
}

static bool read_display(const std::string &value, display_mode &display) {
  static const struct {
    const char *name;
    display_mode mode;
  } modes[] = {
      {"original", DISPLAY_ORIGINAL}, {"window", DISPLAY_WINDOW}, {"fullscreen", DISPLAY_FULLSCREEN}};
  for (auto &m : modes)
    if (strcasecmp(value.c_str(), m.name) == 0) {
      display = m.mode;
      return true;
    }
  return false;
}

static bool read_scale(const std::string &value, int &scale) {
  if (strcasecmp(value.c_str(), "auto") == 0) {
    scale = SCALE_AUTO;
    return true;
  }
  char *end;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != '\0' || errno != 0 || n < 1 || n > SCALE_MAX) return false;
  scale = (int)n;
  return true;
}

static bool read_sound(const std::string &value, bool &sound) {
  if (strcasecmp(value.c_str(), "on") != 0 && strcasecmp(value.c_str(), "off") != 0) return false;
  sound = strcasecmp(value.c_str(), "on") == 0;
  return true;
}

static bool read_speed(const std::string &value, int &speed) {
  char *end;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != '\0' || errno != 0 || n < SPEED_MIN || n > SPEED_FULL) return false;
  speed = (int)n;
  return true;
}

static bool read_volume(const std::string &value, int &volume) {
  char *end;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != '\0' || errno != 0 || n < 0 || n > VOLUME_MAX) return false;
  volume = (int)n;
  return true;
}

// The text and the file's line of each action's key and buttons, for the messages about them; line 0 is a
// default.
struct action_sources {
  std::string key_texts[ACTION_COUNT];
  int key_lines[ACTION_COUNT] = {};
  int pad_lines[ACTION_COUNT] = {};
};

// Puts the defaults back for every two actions that overlap, with a message naming both at the later of
// their lines, until none do; the defaults never overlap, so this ends.
static void resolve_conflicts(game_config &s, action_sources &src, std::vector<line_message> &messages) {
  const game_config defaults = default_config();
  for (bool changed = true; changed;) {
    changed = false;
    for (const key_setting &a : key_settings())
      for (const key_setting &b : key_settings()) {
        if (a.act >= b.act || actions_may_share(a.act, b.act) || s.keys[a.act] != s.keys[b.act]) continue;
        messages.push_back({std::max(src.key_lines[a.act], src.key_lines[b.act]),
                            std::string("Settings ") + a.name + " and " + b.name + " name the same key \"" +
                                excerpt(src.key_texts[b.act]) + "\"; using \"" + a.default_value +
                                "\" and \"" + b.default_value + "\""});
        s.keys[a.act] = defaults.keys[a.act];
        s.keys[b.act] = defaults.keys[b.act];
        src.key_texts[a.act] = a.default_value;
        src.key_texts[b.act] = b.default_value;
        src.key_lines[a.act] = src.key_lines[b.act] = 0;
        changed = true;
      }
    for (const key_setting &a : pad_settings())
      for (const key_setting &b : pad_settings()) {
        uint32_t both = s.pad[a.act] & s.pad[b.act];
        if (a.act >= b.act || actions_may_share(a.act, b.act) || both == 0) continue;
        int button = 0;
        while ((both & (1u << button)) == 0) button++;
        messages.push_back({std::max(src.pad_lines[a.act], src.pad_lines[b.act]),
                            std::string("Settings ") + a.name + " and " + b.name + " name the same button " +
                                std::to_string(button) + "; using \"" + a.default_value + "\" and \"" +
                                b.default_value + "\""});
        s.pad[a.act] = defaults.pad[a.act];
        s.pad[b.act] = defaults.pad[b.act];
        src.pad_lines[a.act] = src.pad_lines[b.act] = 0;
        changed = true;
      }
  }
}

static settings_parse_rec parse_from(const std::string &text, const std::string &file, bool environment) {
  settings_parse_rec out{default_config(), {}};
  game_config &s = out.config;
  std::vector<line_message> messages;
  std::vector<file_entry> entries = scan_lines(text, file, messages);
  const setting_sources from{entries, file, environment};
  std::string value;
  value_source source;
  if (setting_value(from, "display", value, source) && !read_display(value, s.display))
    messages.push_back(bad_value(source, value, DISPLAY_VALUES, "window"));
  if (setting_value(from, "scale", value, source) && !read_scale(value, s.scale))
    messages.push_back(bad_value(source, value, scale_values(), "auto"));
  if (setting_value(from, "sound", value, source) && !read_sound(value, s.sound))
    messages.push_back(bad_value(source, value, SOUND_VALUES, "on"));
  if (setting_value(from, "volume", value, source) && !read_volume(value, s.volume))
    messages.push_back(bad_value(source, value, volume_values(), std::to_string(VOLUME_DEFAULT)));
  if (setting_value(from, "timer", value, source) && !read_sound(value, s.timer))
    messages.push_back(bad_value(source, value, SOUND_VALUES, "off"));
  if (setting_value(from, "ghost", value, source) && !read_sound(value, s.ghost))
    messages.push_back(bad_value(source, value, SOUND_VALUES, "off"));
  if (setting_value(from, "speed", value, source) && !read_speed(value, s.speed))
    messages.push_back(bad_value(source, value, speed_values(), std::to_string(SPEED_FULL)));
  if (setting_value(from, "difficulty", value, source) && !read_difficulty(value, s.daily))
    messages.push_back(bad_value(source, value, DIFFICULTY_VALUES, difficulty_name(DIFFICULTY_NORMAL)));
  action_sources src;
  for (const key_setting &k : key_settings()) {
    src.key_texts[k.act] = k.default_value;
    if (!setting_value(from, k.name.c_str(), value, source)) continue;
    int code = key_code_of(value.c_str());
    if (code != 0) {
      s.keys[k.act] = code;
      src.key_texts[k.act] = value;
      src.key_lines[k.act] = source.line;
    } else {
      messages.push_back(bad_value(source, value, key_values(), k.default_value));
    }
  }
  for (const key_setting &k : pad_settings()) {
    if (!setting_value(from, k.name.c_str(), value, source)) continue;
    if (read_buttons(value, s.pad[k.act]))
      src.pad_lines[k.act] = source.line;
    else
      messages.push_back(bad_value(source, value, pad_values(), k.default_value));
  }
  // Mended (M29): two actions on one key were taken silently, so that with key_quit = left walking left quit.
  resolve_conflicts(s, src, messages);
  // Mended (M37): the messages came in the order the settings are read, not the file's.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const line_message &a, const line_message &b) { return a.line < b.line; });
  for (line_message &m : messages) out.messages.push_back(std::move(m.text));
  return out;
}

settings_parse_rec parse_settings(const std::string &text, const std::string &file) {
  return parse_from(text, file, false);
}

// The file's text, at most SETTINGS_MAX_BYTES of it; empty when it is missing or not a regular file,
// which is never opened for reading in a way that could block.
static std::string settings_text(const std::string &path, std::vector<std::string> &messages) {
  if (path.empty()) return "";
  file_read got = read_regular_file(path, SETTINGS_MAX_BYTES);
  if (got.status == READ_NOT_REGULAR || got.status == READ_FOLDER)
    messages.push_back(path + ": not a regular file, ignored");
  if (got.status == READ_TOO_LARGE)
    messages.push_back(path + ": only the first " + std::to_string(SETTINGS_MAX_BYTES) + " bytes are read");
  return got.bytes;
}

game_config read_settings(const std::string &path) {
  std::vector<std::string> messages;
  std::string text = settings_text(path, messages);
  settings_parse_rec parsed = parse_from(text, path, true);
  messages.insert(messages.end(), parsed.messages.begin(), parsed.messages.end());
  for (const std::string &m : messages) std::printf("%s\n", m.c_str());
  std::fflush(stdout);
  return parsed.config;
}

game_config load_settings() { return read_settings(settings_path()); }

std::vector<setting_line> settings_lines(const game_config &s) {
  static const char *const DISPLAY_NAMES[] = {"original", "window", "fullscreen"};
  auto on_off = [](bool on) { return std::string(on ? "on" : "off"); };
  std::vector<setting_line> lines = {
      {"display", DISPLAY_NAMES[s.display]},
      {"scale", s.scale == SCALE_AUTO ? "auto" : std::to_string(s.scale)},
      {"sound", on_off(s.sound)},
      {"volume", std::to_string(s.volume)},
      {"timer", on_off(s.timer)},
      {"ghost", on_off(s.ghost)},
      {"speed", std::to_string(s.speed)},
  };
  for (const key_setting &k : key_settings()) lines.push_back({k.name, key_name_of(s.keys[k.act])});
  for (const key_setting &k : pad_settings()) lines.push_back({k.name, buttons_text(s.pad[k.act])});
  return lines;
}
