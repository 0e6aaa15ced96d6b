// The player's settings: the file in the desktop's configuration folder, its environment overrides, key
// names.
#include <allegro.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/player.h"
#include "render/render.h"
#include "shell/shell.h"

settings_rec settings = default_settings();

static constexpr const char *SETTINGS_FILE = "keyhop/keyhop.cfg";
static constexpr const char *ENV_PREFIX = "KEYHOP_";
static constexpr int ENV_NAME_SIZE = 64;
static constexpr int FUNCTION_KEYS = 12;
static constexpr int KEY_NAME_SIZE = 8;

struct named_key {
  const char *name;
  int code;
};

// Letters, digits, keypad digits and function keys are named by rule in key_code_of; these are the others.
static const named_key NAMED_KEYS[] = {
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"space", KEY_SPACE},
    {"esc", KEY_ESC},
    {"enter", KEY_ENTER},
    {"tab", KEY_TAB},
    {"backspace", KEY_BACKSPACE},
    {"insert", KEY_INSERT},
    {"delete", KEY_DEL},
    {"home", KEY_HOME},
    {"end", KEY_END},
    {"pageup", KEY_PGUP},
    {"pagedown", KEY_PGDN},
    {"lshift", KEY_LSHIFT},
    {"rshift", KEY_RSHIFT},
    {"lctrl", KEY_LCONTROL},
    {"rctrl", KEY_RCONTROL},
    {"alt", KEY_ALT},
    {"altgr", KEY_ALTGR},
    {"minus", KEY_MINUS},
    {"equals", KEY_EQUALS},
    {"comma", KEY_COMMA},
    {"period", KEY_STOP},
    {"slash", KEY_SLASH},
    {"semicolon", KEY_COLON},
    {"quote", KEY_QUOTE},
    {"backslash", KEY_BACKSLASH},
    {"openbrace", KEY_OPENBRACE},
    {"closebrace", KEY_CLOSEBRACE},
    {"tilde", KEY_TILDE},
    {"pad_enter", KEY_ENTER_PAD},
    {"pad_plus", KEY_PLUS_PAD},
    {"pad_minus", KEY_MINUS_PAD},
    {"pad_slash", KEY_SLASH_PAD},
    {"pad_asterisk", KEY_ASTERISK},
    {"pad_delete", KEY_DEL_PAD},
};

struct key_setting {
  const char *name;
  action act;
  const char *default_key;
};

static const key_setting KEY_SETTINGS[] = {
    {"key_left", ACT_LEFT, "left"}, {"key_right", ACT_RIGHT, "right"},
    {"key_jump", ACT_JUMP, "up"},   {"key_shoot", ACT_SHOOT, "space"},
    {"key_quit", ACT_QUIT, "esc"},  {"key_continue", ACT_CONTINUE, "enter"},
};

int key_code_of(const char *name) {
  size_t len = std::strlen(name);
  // The library numbers these keys in runs: a..z, 0..9, keypad 0..9, F1..F12.
  if (len == 1 && std::isalpha((unsigned char)name[0]))
    return KEY_A + (std::tolower((unsigned char)name[0]) - 'a');
  if (len == 1 && std::isdigit((unsigned char)name[0])) return KEY_0 + (name[0] - '0');
  char spelled[KEY_NAME_SIZE];
  for (int d = 0; d <= 9; d++) {
    std::snprintf(spelled, sizeof(spelled), "pad%d", d);
    if (strcasecmp(name, spelled) == 0) return KEY_0_PAD + d;
  }
  for (int f = 1; f <= FUNCTION_KEYS; f++) {
    std::snprintf(spelled, sizeof(spelled), "f%d", f);
    if (strcasecmp(name, spelled) == 0) return KEY_F1 + (f - 1);
  }
  for (const named_key &k : NAMED_KEYS)
    if (strcasecmp(name, k.name) == 0) return k.code;
  return 0;
}

settings_rec default_settings() {
  // Mended: the old opening (the library's automatic choice) switches a modern monitor to a low mode
  // or shows a small picture in black and grabs the keyboard; a scaled window is the default instead.
  settings_rec s = {DISPLAY_WINDOW, SCALE_AUTO, {}};
  for (const key_setting &k : KEY_SETTINGS) s.keys[k.act] = key_code_of(k.default_key);
  return s;
}

std::string settings_path() {
  // Relative configuration folders are to be ignored, as the desktop's rules for them say.
  const char *config_home = std::getenv("XDG_CONFIG_HOME");
  if (config_home != nullptr && config_home[0] == '/') return std::string(config_home) + "/" + SETTINGS_FILE;
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/" + SETTINGS_FILE;
  return "";
}

// One setting's value: its environment variable when set and not empty, else the file's entry, else null.
// Where names the source for messages.
static const char *setting_value(const char *name, const std::string &path, std::string &where) {
  char env_name[ENV_NAME_SIZE];
  size_t n = std::strlen(ENV_PREFIX);
  std::memcpy(env_name, ENV_PREFIX, n);
  for (const char *c = name; *c != '\0' && n < sizeof(env_name) - 1; c++)
    env_name[n++] = (char)std::toupper(*c);
  env_name[n] = '\0';
  const char *env = std::getenv(env_name);
  if (env != nullptr && env[0] != '\0') {
    where = env_name;
    return env;
  }
  where = name + std::string(" in ") + path;
  return get_config_string(nullptr, name, nullptr);
}

static void report_bad(const std::string &where, const char *value, const char *used) {
  std::printf("Unknown value \"%s\" for %s; using \"%s\"\n", value, where.c_str(), used);
  std::fflush(stdout);
}

static bool read_display(const char *value, display_mode &display) {
  static const struct {
    const char *name;
    display_mode mode;
  } modes[] = {
      {"original", DISPLAY_ORIGINAL}, {"window", DISPLAY_WINDOW}, {"fullscreen", DISPLAY_FULLSCREEN}};
  for (auto &m : modes)
    if (strcasecmp(value, m.name) == 0) {
      display = m.mode;
      return true;
    }
  return false;
}

static bool read_scale(const char *value, int &scale) {
  if (strcasecmp(value, "auto") == 0) {
    scale = SCALE_AUTO;
    return true;
  }
  char *end;
  errno = 0;
  long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || errno != 0 || n < 1 || n > SCALE_MAX) return false;
  scale = (int)n;
  return true;
}

settings_rec read_settings(const std::string &path) {
  settings_rec s = default_settings();
  // The library's own configuration stays as it was once the file has been read.
  push_config_state();
  set_config_file(path.c_str());
  std::string where;
  const char *value = setting_value("display", path, where);
  if (value != nullptr && !read_display(value, s.display)) report_bad(where, value, "window");
  value = setting_value("scale", path, where);
  if (value != nullptr && !read_scale(value, s.scale)) report_bad(where, value, "auto");
  for (const key_setting &k : KEY_SETTINGS) {
    value = setting_value(k.name, path, where);
    if (value == nullptr) continue;
    int code = key_code_of(value);
    if (code != 0)
      s.keys[k.act] = code;
    else
      report_bad(where, value, k.default_key);
  }
  pop_config_state();
  return s;
}

void load_settings() {
  settings = read_settings(settings_path());
  for (int a = 0; a < ACTION_COUNT; a++) action_key[a] = settings.keys[a];
}
