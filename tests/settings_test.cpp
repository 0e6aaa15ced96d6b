// The settings file, its environment overrides, bad values, and remapped keys driving the game.
#include "shell/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/clock.h"
#include "run/campaign.h"
#include "run/end_screens.h"
#include "run/game_loop.h"
#include "run/level_start.h"
#include "run/messages.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/reset.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

static const char *const ENV_NAMES[] = {"KEYHOP_DISPLAY",
                                        "KEYHOP_SCALE",
                                        "KEYHOP_KEY_LEFT",
                                        "KEYHOP_KEY_RIGHT",
                                        "KEYHOP_KEY_JUMP",
                                        "KEYHOP_KEY_SHOOT",
                                        "KEYHOP_KEY_QUIT",
                                        "KEYHOP_KEY_CONTINUE",
                                        "KEYHOP_KEY_PAUSE",
                                        "KEYHOP_JOY_JUMP",
                                        "KEYHOP_JOY_SHOOT",
                                        "KEYHOP_JOY_CONTINUE",
                                        "KEYHOP_JOY_PAUSE",
                                        "KEYHOP_JOY_QUIT",
                                        "KEYHOP_TIMER",
                                        "KEYHOP_GHOST",
                                        "KEYHOP_SPEED",
                                        "XDG_CONFIG_HOME",
                                        "HOME"};

// Every variable the settings look at starts unset and is given back afterwards; the keys the settings put
// behind the actions go back with the run's reset.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : ENV_NAMES) {
      const char *v = std::getenv(name);
      saved_.push_back(v != nullptr ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    dir_ = temp_dir();
    path_ = dir_ + "/keyhop.cfg";
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); i++)
      if (saved_[i])
        setenv(ENV_NAMES[i], saved_[i]->c_str(), 1);
      else
        unsetenv(ENV_NAMES[i]);
    fresh_run();
  }
  void write_file(const std::string &text) { std::ofstream(path_) << text; }
  // Reads the settings and what they printed.
  game_config read(std::string &printed) {
    testing::internal::CaptureStdout();
    game_config s = read_settings(path_);
    printed = testing::internal::GetCapturedStdout();
    return s;
  }

  std::vector<std::optional<std::string>> saved_;
  std::string dir_, path_;
};

static void expect_same(const game_config &got, const game_config &want, const std::string &context) {
  EXPECT_EQ(got.display, want.display) << context;
  EXPECT_EQ(got.scale, want.scale) << context;
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(got.keys[a], want.keys[a]) << context << " action " << a;
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(got.pad[a], want.pad[a]) << context << " button of " << a;
  EXPECT_EQ(got.timer, want.timer) << context;
  EXPECT_EQ(got.ghost, want.ghost) << context;
  EXPECT_EQ(got.speed, want.speed) << context;
  EXPECT_EQ(got.daily, want.daily) << context;
}

TEST_F(Settings, NoFileGivesTheDefaults) {
  std::string printed;
  game_config s = read(printed);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(s.display, DISPLAY_WINDOW);
  EXPECT_EQ(s.scale, SCALE_AUTO);
  EXPECT_FALSE(s.timer);
  EXPECT_FALSE(s.ghost);
  EXPECT_EQ(s.speed, 100);
  const int defaults[ACTION_COUNT] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE, KEY_ESC, KEY_ENTER, KEY_P};
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(s.keys[a], defaults[a]) << a;
  // The common pad: A jumps, B or X shoots, Start goes on and pauses, Back quits; the stick walks.
  const uint32_t buttons[ACTION_COUNT] = {0, 0, 1u << 0, 1u << 1 | 1u << 2, 1u << 6, 1u << 7, 1u << 7};
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(s.pad[a], buttons[a]) << a;
}

// Each setting, given alone, in the file and then through its variable.
struct one_setting {
  const char *name, *value, *env;
  void (*expect)(game_config &);
};
static const one_setting ONE_SETTINGS[] = {
    {"display", "original", "KEYHOP_DISPLAY", [](game_config &s) { s.display = DISPLAY_ORIGINAL; }},
    {"display", "Fullscreen", "KEYHOP_DISPLAY", [](game_config &s) { s.display = DISPLAY_FULLSCREEN; }},
    {"display", "window", "KEYHOP_DISPLAY", [](game_config &s) { s.display = DISPLAY_WINDOW; }},
    {"scale", "3", "KEYHOP_SCALE", [](game_config &s) { s.scale = 3; }},
    {"scale", "16", "KEYHOP_SCALE", [](game_config &s) { s.scale = 16; }},
    {"scale", "auto", "KEYHOP_SCALE", [](game_config &s) { s.scale = SCALE_AUTO; }},
    {"key_left", "a", "KEYHOP_KEY_LEFT", [](game_config &s) { s.keys[ACT_LEFT] = KEY_A; }},
    {"key_right", "D", "KEYHOP_KEY_RIGHT", [](game_config &s) { s.keys[ACT_RIGHT] = KEY_D; }},
    {"key_jump", "lctrl", "KEYHOP_KEY_JUMP", [](game_config &s) { s.keys[ACT_JUMP] = KEY_LCONTROL; }},
    {"key_shoot", "pad0", "KEYHOP_KEY_SHOOT", [](game_config &s) { s.keys[ACT_SHOOT] = KEY_0_PAD; }},
    {"key_quit", "q", "KEYHOP_KEY_QUIT", [](game_config &s) { s.keys[ACT_QUIT] = KEY_Q; }},
    {"key_continue", "space", "KEYHOP_KEY_CONTINUE",
     [](game_config &s) { s.keys[ACT_CONTINUE] = KEY_SPACE; }},
    {"key_pause", "f1", "KEYHOP_KEY_PAUSE", [](game_config &s) { s.keys[ACT_PAUSE] = KEY_F1; }},
    {"joy_jump", "3", "KEYHOP_JOY_JUMP", [](game_config &s) { s.pad[ACT_JUMP] = 1u << 3; }},
    {"joy_shoot", "4, 31", "KEYHOP_JOY_SHOOT", [](game_config &s) { s.pad[ACT_SHOOT] = 1u << 4 | 1u << 31; }},
    {"joy_continue", "none", "KEYHOP_JOY_CONTINUE", [](game_config &s) { s.pad[ACT_CONTINUE] = 0; }},
    {"joy_pause", "9", "KEYHOP_JOY_PAUSE", [](game_config &s) { s.pad[ACT_PAUSE] = 1u << 9; }},
    {"joy_quit", "8 10", "KEYHOP_JOY_QUIT", [](game_config &s) { s.pad[ACT_QUIT] = 1u << 8 | 1u << 10; }},
    // Continue is looked at only on the end screens, where quit is the only other action: it may share.
    {"key_pause", "enter", "KEYHOP_KEY_PAUSE", [](game_config &s) { s.keys[ACT_PAUSE] = KEY_ENTER; }},
    {"timer", "on", "KEYHOP_TIMER", [](game_config &s) { s.timer = true; }},
    {"ghost", "ON", "KEYHOP_GHOST", [](game_config &s) { s.ghost = true; }},
    {"speed", "50", "KEYHOP_SPEED", [](game_config &s) { s.speed = 50; }},
    {"speed", "75", "KEYHOP_SPEED", [](game_config &s) { s.speed = 75; }},
    {"difficulty", "Hard", "KEYHOP_DIFFICULTY", [](game_config &s) { s.daily = DIFFICULTY_HARD; }},
    {"difficulty", "easy", "KEYHOP_DIFFICULTY", [](game_config &s) { s.daily = DIFFICULTY_EASY; }},
};

TEST_F(Settings, EachSettingFromTheFileAndFromTheEnvironment) {
  for (const one_setting &c : ONE_SETTINGS) {
    game_config want = default_config();
    c.expect(want);
    std::string printed;
    write_file(std::string("# a comment\n") + c.name + " = " + c.value + "\n");
    expect_same(read(printed), want, std::string("file: ") + c.name + "=" + c.value);
    EXPECT_EQ(printed, "");

    write_file("");
    setenv(c.env, c.value, 1);
    expect_same(read(printed), want, std::string("env: ") + c.env + "=" + c.value);
    EXPECT_EQ(printed, "");
    unsetenv(c.env);
  }
}

TEST_F(Settings, TheEnvironmentWinsOverTheFile) {
  write_file("display = fullscreen\nscale = 2\nkey_jump = w\n");
  setenv("KEYHOP_DISPLAY", "original", 1);
  setenv("KEYHOP_KEY_JUMP", "x", 1);
  // An empty variable counts as unset.
  setenv("KEYHOP_SCALE", "", 1);
  std::string printed;
  game_config s = read(printed);
  EXPECT_EQ(s.display, DISPLAY_ORIGINAL);
  EXPECT_EQ(s.scale, 2);
  EXPECT_EQ(s.keys[ACT_JUMP], KEY_X);
  EXPECT_EQ(printed, "");
}

// A bad value is named with what the setting takes (M37).
TEST_F(Settings, ABadValueIsNamedAndItsDefaultUsed) {
  struct {
    const char *name, *value, *env, *allowed;
  } cases[] = {
      {"display", "big", "KEYHOP_DISPLAY", "(allowed: original, window or fullscreen)"},
      {"scale", "0", "KEYHOP_SCALE", "(allowed: auto or a whole number from 1 to 16)"},
      {"scale", "17", "KEYHOP_SCALE", "from 1 to 16"},
      {"scale", "3x", "KEYHOP_SCALE", "from 1 to 16"},
      {"scale", "-2", "KEYHOP_SCALE", "from 1 to 16"},
      {"scale", "99999999999999999999", "KEYHOP_SCALE", "from 1 to 16"},
      {"key_jump", "hyperspace", "KEYHOP_KEY_JUMP",
       "(allowed: a letter, a digit, f1 to f12, pad0 to pad9, left,"},
      {"key_quit", "f13", "KEYHOP_KEY_QUIT", ", lctrl, rctrl,"},
      {"key_left", "aa", "KEYHOP_KEY_LEFT", ", pad_delete); using \"left\""},
      {"joy_jump", "32", "KEYHOP_JOY_JUMP",
       "(allowed: button numbers from 0 to 31 apart by spaces or commas, or none)"},
      {"joy_shoot", "b", "KEYHOP_JOY_SHOOT", "from 0 to 31"},
      {"joy_quit", "6 -1", "KEYHOP_JOY_QUIT", "from 0 to 31"},
      {"timer", "yes", "KEYHOP_TIMER", "(allowed: on or off); using \"off\""},
      {"difficulty", "insane", "KEYHOP_DIFFICULTY", "(allowed: easy, normal or hard); using \"normal\""},
      {"ghost", "1", "KEYHOP_GHOST", "(allowed: on or off)"},
      {"speed", "49", "KEYHOP_SPEED", "(allowed: a whole number from 50 to 100)"},
      {"speed", "101", "KEYHOP_SPEED", "from 50 to 100"},
      {"speed", "75%", "KEYHOP_SPEED", "from 50 to 100"},
  };
  for (auto &c : cases) {
    for (bool from_env : {false, true}) {
      std::string context = std::string(from_env ? "env " : "file ") + c.name + "=" + c.value;
      // The other settings still come through around the bad one.
      write_file(std::string("key_shoot = z\n") +
                 (from_env ? "" : std::string(c.name) + " = " + c.value + "\n"));
      if (from_env) setenv(c.env, c.value, 1);
      std::string printed;
      game_config s = read(printed);
      if (from_env) unsetenv(c.env);
      game_config want = default_config();
      want.keys[ACT_SHOOT] = KEY_Z;
      expect_same(s, want, context);
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << context << ": " << printed;
      EXPECT_EQ(printed.back(), '\n') << context;
      EXPECT_NE(printed.find(std::string("\"") + c.value + "\""), std::string::npos)
          << context << ": " << printed;
      EXPECT_NE(printed.find(from_env ? c.env : c.name), std::string::npos) << context << ": " << printed;
      EXPECT_NE(printed.find(c.allowed), std::string::npos) << context << ": " << printed;
    }
  }
}

// Lines the game cannot use: each gets one message naming the file, the line and its text, and the
// settings it would have changed keep their defaults; every other line still counts (M27, M28, M57).
TEST_F(Settings, FaultyLinesAreNamedAndIgnored) {
  struct {
    const char *text;
    void (*expect)(game_config &);
    int lines;                        // of messages
    std::vector<std::string> pieces;  // found in what is printed; one starting ':' opens it after the path
  } cases[] = {
      {"key_shoot = z\nkey_jmup = w\n",
       nullptr,
       1,
       {":2: unknown setting \"key_jmup\", ignored: \"key_jmup = w\""}},
      {"key_shoot = z\nkey_jump w\n",
       nullptr,
       1,
       {":2: not a \"name = value\" line, ignored: \"key_jump w\""}},
      {"key_shoot = z\n = w\n", nullptr, 1, {":2: not a \"name = value\" line, ignored: \"= w\""}},
      {"[keys]\nkey_shoot = z\n", nullptr, 1, {":1: not a \"name = value\" line, ignored: \"[keys]\""}},
      // Invalid UTF-8 is its own line's fault only: the line after it is read.
      {"key_jump = \xff\xfe\nkey_shoot = z\n",
       nullptr,
       1,
       {":1: not UTF-8 text, ignored: \"key_jump = \\xff\\xfe\""}},
      {"key_jump = \xc0\xaf\nkey_shoot = z\n", nullptr, 1, {":1: not UTF-8 text"}},
      {"key_jump = \xed\xa0\x80\nkey_shoot = z\n", nullptr, 1, {":1: not UTF-8 text"}},
      {"key_jump = \xf0\x9f\x98\nkey_shoot = z\n", nullptr, 1, {":1: not UTF-8 text"}},
      {"key_shoot = z\r\nkey_jump = w\r\n", [](game_config &s) { s.keys[ACT_JUMP] = KEY_W; }, 0, {}},
      // A setting named again (M57): the first line stands, and the later one is named with it.
      {"key_shoot = z\n# \xe2\x9c\x93 comment\nKEY_JUMP = w\nkey_jump = x\n",
       [](game_config &s) { s.keys[ACT_JUMP] = KEY_W; },
       1,
       {":4: \"key_jump\" is set again, ignored: \"key_jump = x\"; line 3 stands: \"KEY_JUMP = w\""}},
      {"key_shoot = z\nscale = 2\nscale = 99\nscale = 3\n",
       [](game_config &s) { s.scale = 2; },
       2,
       {":3: \"scale\" is set again, ignored: \"scale = 99\"; line 2 stands: \"scale = 2\"",
        "cfg:4: \"scale\" is set again, ignored: \"scale = 3\"; line 2 stands"}},
      // One key or button for two actions: both actions keep their defaults.
      {"key_shoot = z\nkey_left = right\n", nullptr, 1, {"key_left and key_right", "\"right\""}},
      {"key_shoot = z\nkey_quit = left\n",
       nullptr,
       1,
       {"key_left and key_quit", "\"left\"; using \"left\" and \"esc\""}},
      {"key_shoot = z\nkey_left = a\nkey_right = A\n", nullptr, 1, {"key_left and key_right"}},
      {"key_shoot = z\nkey_quit = enter\n", nullptr, 1, {"key_quit and key_continue"}},
      // Putting key_left and key_right back frees nothing for key_jump: it meets the default Left.
      {"key_shoot = z\nkey_left = a\nkey_right = a\nkey_jump = left\n",
       nullptr,
       2,
       {"key_left and key_right", "key_left and key_jump"}},
      {"key_shoot = z\njoy_jump = 1\n", nullptr, 1, {"joy_jump and joy_shoot", "button 1"}},
      {"key_shoot = z\njoy_quit = 7\n", nullptr, 1, {"joy_quit and joy_continue"}},
      // A swap is no conflict.
      {"key_shoot = z\nkey_left = right\nkey_right = left\n",
       [](game_config &s) { std::swap(s.keys[ACT_LEFT], s.keys[ACT_RIGHT]); },
       0,
       {}},
  };
  for (auto &c : cases) {
    write_file(c.text);
    std::string printed;
    game_config s = read(printed);
    game_config want = default_config();
    want.keys[ACT_SHOOT] = KEY_Z;
    if (c.expect != nullptr) c.expect(want);
    expect_same(s, want, c.text);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.lines) << c.text << printed;
    for (const std::string &piece : c.pieces) {
      EXPECT_NE(printed.find(piece), std::string::npos) << c.text << printed;
      if (piece[0] == ':') {
        EXPECT_EQ(printed.rfind(path_ + piece, 0), 0u) << c.text << printed;
      }
    }

    // The parser alone gives the same without printing.
    testing::internal::CaptureStdout();
    settings_parse_rec parsed = parse_settings(c.text, "keyhop.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expect_same(parsed.config, want, c.text);
    EXPECT_EQ(parsed.messages.size(), (size_t)c.lines) << c.text;
  }
}

// Messages follow the file's lines whatever the kind of fault, a conflict at the later of its two lines,
// the environment's after the file's (M37).
TEST_F(Settings, MessagesComeInTheFilesLineOrder) {
  write_file(
      "volume = 150\nkey_shoot = q\nkey_jmup = w\nkey_left = ctrl\nscale 2\nkey_quit = q\n"
      "joy_jump = x\n");
  setenv("KEYHOP_DISPLAY", "big", 1);
  std::string printed;
  read(printed);
  const char *const in_order[] = {":1 (allowed: a whole number from 0 to 100)",
                                  ":3: unknown setting",
                                  "key_left in",
                                  ":5: not a \"name = value\"",
                                  "key_shoot and key_quit",
                                  "joy_jump in",
                                  "KEYHOP_DISPLAY"};
  size_t at = 0;
  for (const char *piece : in_order) {
    size_t found = printed.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << printed;
    at = found;
  }
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 7) << printed;
}

// Two actions on one key are named and keep their defaults (M29).
TEST_F(Settings, ConflictsAcrossTheFileAndTheEnvironment) {
  write_file("key_shoot = q\n");
  setenv("KEYHOP_KEY_QUIT", "q", 1);
  std::string printed;
  game_config s = read(printed);
  expect_same(s, default_config(), "shoot and quit on q");
  EXPECT_NE(printed.find("key_shoot and key_quit"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

TEST_F(Settings, ASpecialFileIsNotWaitedOn) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  std::string printed;
  game_config s = read(printed);
  expect_same(s, default_config(), "fifo");
  EXPECT_NE(printed.find("not a regular file"), std::string::npos) << printed;
}

TEST_F(Settings, WhereTheFileLives) {
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(settings_path(), "/home/player/.config/keyhop/keyhop.cfg");
  setenv("XDG_CONFIG_HOME", "/home/player/conf", 1);
  EXPECT_EQ(settings_path(), "/home/player/conf/keyhop/keyhop.cfg");
  // A relative configuration folder is not used.
  setenv("XDG_CONFIG_HOME", "conf", 1);
  EXPECT_EQ(settings_path(), "/home/player/.config/keyhop/keyhop.cfg");
  unsetenv("HOME");
  EXPECT_EQ(settings_path(), "");
}

TEST_F(Settings, KeyNames) {
  struct {
    const char *name;
    int code;
  } cases[] = {
      {"a", KEY_A},
      {"Z", KEY_Z},
      {"0", KEY_0},
      {"9", KEY_9},
      {"pad9", KEY_9_PAD},
      {"f1", KEY_F1},
      {"F12", KEY_F12},
      {"left", KEY_LEFT},
      {"UP", KEY_UP},
      {"down", KEY_DOWN},
      {"esc", KEY_ESC},
      {"enter", KEY_ENTER},
      {"rctrl", KEY_RCONTROL},
      {"lshift", KEY_LSHIFT},
      {"pad_enter", KEY_ENTER_PAD},
      {"period", KEY_STOP},
      {"", 0},
      {"f0", 0},
      {"f13", 0},
      {"pad10", 0},
      {"ctrl", 0},
      {"left ", 0},
  };
  for (auto &c : cases) EXPECT_EQ(key_code_of(c.name), c.code) << "\"" << c.name << "\"";
}

// Every key the settings name reads back as itself, so a caption that names a key names one the player
// can write.
TEST_F(Settings, EveryKeyNameReadsBackAsItsKey) {
  int named = 0;
  for (int code = 1; code < KEY_MAX; code++) {
    std::string name = key_name_of(code);
    if (name.empty()) continue;
    named++;
    EXPECT_EQ(key_code_of(name.c_str()), code) << name;
  }
  // a..z, 0..9, pad0..pad9, f1..f12 and the named ones.
  EXPECT_EQ(named, 26 + 10 + 10 + 12 + 38);
}

// The pause caption: a frame in the gold of the status bar around a black card, the text kept clear of
// the frame by the padding, the playfield around it and the status bar untouched, and a second line
// naming the pause key the settings give.
TEST_F(Settings, ThePauseCaptionIsFramedAndNamesThePauseKey) {
  const struct {
    const char *settings;
    const char *hint;
  } cases[] = {{"", "P: play on"},
               {"key_pause = f5\n", "F5: play on"},
               {"key_pause = pad_enter\n", "Pad enter: play on"}};
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  std::filesystem::create_directories(dir_ + "/keyhop");
  for (auto &c : cases) {
    SCOPED_TRACE(c.hint);
    std::ofstream(dir_ + "/keyhop/keyhop.cfg") << c.settings;
    fresh_run();
    setup_drawing();
    int pause_key = load_settings().keys[ACT_PAUSE];
    EXPECT_EQ(pause_hint(pause_key), c.hint);
    const int behind = COL_BACKGROUND;
    clear_to_color(buff, behind);
    draw_pause_card(pause_key);
    int x0 = SCREEN_W_PX, y0 = SCREEN_H_PX, x1 = -1, y1 = -1;
    for (int y = 0; y < SCREEN_H_PX; y++)
      for (int x = 0; x < SCREEN_W_PX; x++)
        if (getpixel(buff, x, y) != behind) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    ASSERT_LT(y1, PLAY_H_PX);
    EXPECT_EQ(x0 + x1, SCREEN_W_PX - 1);  // centred
    EXPECT_NEAR(y0 + y1, PLAY_H_PX - 1, 1);
    const int inner = PAUSE_BORDER_PX + PAUSE_PADDING_PX;
    const int glyph = text_height(font);
    // The word, the pause key and the options key, the widest line setting the width.
    EXPECT_EQ(y1 - y0 + 1, 2 * inner + 3 * glyph + 2 * PAUSE_LINE_GAP_PX);
    EXPECT_EQ(x1 - x0 + 1,
              2 * inner + glyph * (int)std::max({std::strlen(PAUSED_CAPTION), std::strlen(c.hint),
                                                 std::strlen(PAUSE_OPTIONS_HINT)}));
    // A frame that is not black on every side, and at least half a glyph of black between it and the text.
    for (int p : {getpixel(buff, x0, (y0 + y1) / 2), getpixel(buff, x1, (y0 + y1) / 2),
                  getpixel(buff, (x0 + x1) / 2, y0), getpixel(buff, (x0 + x1) / 2, y1)})
      EXPECT_EQ(p, COL_PAUSE_BORDER);
    EXPECT_NE(COL_PAUSE_BORDER, COL_BLACK);
    int nearest_ink = SCREEN_W_PX;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        int d = std::min({x - x0, x1 - x, y - y0, y1 - y});
        int p = getpixel(buff, x, y);
        int want = d < PAUSE_BORDER_PX ? COL_PAUSE_BORDER : d < inner ? COL_BLACK : p;
        ASSERT_EQ(p, want) << x << "," << y;
        if (d >= PAUSE_BORDER_PX && p != COL_BLACK) nearest_ink = std::min(nearest_ink, d - PAUSE_BORDER_PX);
      }
    EXPECT_GE(nearest_ink, glyph / 2);
    // The two lines as the font draws them, each in its own colour on black, one under the other.
    const char *lines[] = {PAUSED_CAPTION, c.hint};
    const int colours[] = {COL_PAUSE_TITLE, COL_PAUSE_HINT};
    for (int l = 0; l < 2; l++) {
      int w = glyph * (int)std::strlen(lines[l]);
      BITMAP *want = create_bitmap(w, glyph);
      clear_to_color(want, COL_BLACK);
      textout_ex(want, font, lines[l], 0, 0, colours[l], COL_BLACK);
      int lx = (SCREEN_W_PX - w) / 2, ly = y0 + inner + l * (glyph + PAUSE_LINE_GAP_PX);
      int differ = 0;
      for (int y = 0; y < glyph; y++)
        for (int x = 0; x < w; x++) differ += getpixel(want, x, y) != getpixel(buff, lx + x, ly + y);
      EXPECT_EQ(differ, 0) << lines[l];
      destroy_bitmap(want);
    }
  }
}

TEST_F(Settings, RemappedKeysDriveTheSameActions) {
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  std::filesystem::create_directories(dir_ + "/keyhop");
  std::ofstream(dir_ + "/keyhop/keyhop.cfg")
      << "key_left = a\nkey_right = d\nkey_jump = w\nkey_shoot = lctrl\nkey_quit = q\nkey_continue = c\n";
  camera_rec cam;
  fresh_run();
  setup_drawing();
  const game_config config = load_settings();
  // The keyboard's part of a frame: the keys read into the frame's actions.
  auto frame = [&cam, &config] {
    read_actions(config.keys);
    play_frame(cam, config);
  };
  auto end_key = [&config] {
    read_actions(config.keys);
    return end_screen_key();
  };
  for (int c = 0; c < MAP_W; c++) cell(c, 50) = T_WALL1;
  you.x = 500;
  you.y = 50 * TILE - PLAYER_H;
  you.on_ground = 1;
  you.health = START_HEALTH;
  you.blink = BLINK_TIME;
  begin_play(cam);

  // The default keys do nothing any more.
  for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE}) test_platform().hold_key(k);
  you.ammo = 1;
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(you.x, 500);
  EXPECT_EQ(you.y, 50 * TILE - PLAYER_H);
  EXPECT_EQ(you_bullet.active, 0);
  EXPECT_EQ(you.anim_frame, 0);
  release_keys();

  test_platform().hold_key(KEY_D);
  for (int i = 0; i < 10; i++) frame();
  EXPECT_EQ(you.x, 510);
  EXPECT_EQ(you.facing, FACING_RIGHT);
  test_platform().hold_key(KEY_D, false);
  test_platform().hold_key(KEY_A);
  for (int i = 0; i < 4; i++) frame();
  EXPECT_EQ(you.x, 506);
  EXPECT_EQ(you.facing, FACING_LEFT);
  test_platform().hold_key(KEY_A, false);

  test_platform().hold_key(KEY_W);
  for (int i = 0; i < 10; i++) frame();
  EXPECT_LT(you.y, 50 * TILE - PLAYER_H) << "w jumps";
  test_platform().hold_key(KEY_W, false);

  test_platform().hold_key(KEY_LCONTROL);
  frame();
  EXPECT_NE(you_bullet.active, 0) << "lctrl shoots";
  EXPECT_EQ(you.ammo, 0);
  release_keys();

  test_platform().hold_key(KEY_ESC);
  test_platform().hold_key(KEY_ENTER);
  EXPECT_EQ(end_key(), END_WAITING);
  test_platform().hold_key(KEY_C);
  EXPECT_EQ(end_key(), END_CONTINUE);
  test_platform().hold_key(KEY_Q);
  EXPECT_EQ(end_key(), END_QUIT);
}
