// The options screen: what each press does to its rows, the keys and buttons it refuses, and the screen
// in a recorded run, where its time is a pause that replays the same.
#include "run/options.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/game_screen.h"
#include "shell/recording.h"
#include "shell/replay_input.h"
#include "support.h"

namespace {

option_values defaults() {
  option_values v;
  v.scale = SCALE_AUTO;
  v.volume = VOLUME_DEFAULT;
  v.speed = SPEED_FULL;
  v.keys = default_config().keys;
  v.pad = default_config().pad;
  return v;
}

device_presses key_press(int code) {
  device_presses p;
  p.key = code;
  p.up = code == KEY_UP;
  p.down = code == KEY_DOWN;
  p.left = code == KEY_LEFT;
  p.right = code == KEY_RIGHT;
  p.enter = code == KEY_ENTER;
  p.back = code == KEY_ESC;
  return p;
}

device_presses button_press(int button) {
  device_presses p;
  p.button = button;
  p.enter = button == PAD_ENTER_BUTTON;
  p.back = button == PAD_BACK_BUTTON;
  return p;
}

// Down to a row from the top.
void go_to(options_model &m, int row) {
  while (m.row() != row) m.press(key_press(KEY_DOWN));
}

}  // namespace

TEST(Options, PressesChangeEachSettingWithinItsRange) {
  options_model m(defaults(), 3);
  // Left from auto stays at auto; right steps 1x, 2x, 3x and no further than the desktop holds.
  m.press(key_press(KEY_LEFT));
  EXPECT_EQ(m.values().scale, SCALE_AUTO);
  for (int i = 0; i < 5; i++) m.press(key_press(KEY_RIGHT));
  EXPECT_EQ(m.values().scale, 3);
  EXPECT_EQ(m.view().rows[ROW_SCALE].cells[0], "3x");
  go_to(m, ROW_FULLSCREEN);
  EXPECT_TRUE(m.press(key_press(KEY_ENTER)));
  EXPECT_TRUE(m.values().fullscreen);
  go_to(m, ROW_VOLUME);
  for (int i = 0; i < 3; i++) m.press(key_press(KEY_RIGHT));
  EXPECT_EQ(m.values().volume, VOLUME_MAX);
  for (int i = 0; i < 12; i++) m.press(key_press(KEY_LEFT));
  EXPECT_EQ(m.values().volume, 0);
  go_to(m, ROW_SPEED);
  for (int i = 0; i < 9; i++) m.press(key_press(KEY_LEFT));
  EXPECT_EQ(m.values().speed, SPEED_MIN);
  EXPECT_EQ(m.view().rows[ROW_SPEED].cells[0], std::to_string(SPEED_MIN) + "%");
  // Up from the top comes round to the last row; Enter on a number changes nothing.
  options_model wrap(defaults(), 3);
  wrap.press(key_press(KEY_UP));
  EXPECT_EQ(wrap.row(), OPTION_ROWS - 1);
  go_to(wrap, ROW_VOLUME);
  EXPECT_FALSE(wrap.press(key_press(KEY_ENTER)));
  EXPECT_FALSE(wrap.closing());
  wrap.press(key_press(KEY_ESC));
  EXPECT_TRUE(wrap.closing());
}

TEST(Options, NewKeysAndButtonsAreTakenAndClashesRefusedByName) {
  const int jump = action_row(ACT_JUMP);
  struct key_case {
    const char *what;
    int row;
    int code;
    bool taken;
    const char *news;
  } keys[] = {
      {"a free key", jump, KEY_W, true, "Jump: W"},
      {"Shoot's key", jump, KEY_SPACE, false, "Space is Shoot's key: Jump keeps Up"},
      {"Quit's key", jump, KEY_ESC, false, "Esc is Quit's key: Jump keeps Up"},
      {"fullscreen's key", jump, KEY_F11, false, "F11 switches fullscreen: Jump keeps Up"},
      {"the screenshot's key", jump, KEY_F12, false, "F12 saves a screenshot: Jump keeps Up"},
      {"Continue shares with play", jump, KEY_ENTER, true, "Jump: Enter"},
      {"but not with Quit", action_row(ACT_QUIT), KEY_ENTER, false,
       "Enter is Continue's key: Quit keeps Esc"},
      {"O opens the options from the pause card", action_row(ACT_PAUSE), KEY_O, false,
       "O opens the options: Pause keeps P"},
      {"O is free for play", jump, KEY_O, true, "Jump: O"},
  };
  for (const key_case &c : keys) {
    SCOPED_TRACE(c.what);
    options_model m(defaults(), 3);
    go_to(m, c.row);
    int before = m.values().keys[c.row - ROW_FIRST_ACTION];
    m.press(key_press(KEY_ENTER));
    EXPECT_TRUE(m.waiting());
    // The key press that asked is no answer: Enter is let go first, and then the next key counts.
    EXPECT_EQ(m.press(key_press(c.code)), c.taken);
    EXPECT_FALSE(m.waiting());
    EXPECT_EQ(m.values().keys[c.row - ROW_FIRST_ACTION], c.taken ? c.code : before);
    EXPECT_EQ(m.news(), c.news);
  }
  struct button_case {
    const char *what;
    int row;
    int button;
    bool taken;
    const char *news;
  } buttons[] = {
      {"a free button", jump, 4, true, "Jump: button 4"},
      {"Shoot's", jump, 2, false, "Button 2 is Shoot's: Jump keeps 0"},
      {"Start is Continue's and Pause's", jump, 7, false, "Button 7 is Pause's: Jump keeps 0"},
      {"the options' button, for Quit", action_row(ACT_QUIT), PAD_OPTIONS_BUTTON, false,
       "Button 3 opens the options: Quit keeps 6"},
  };
  for (const button_case &c : buttons) {
    SCOPED_TRACE(c.what);
    options_model m(defaults(), 3);
    go_to(m, c.row);
    m.press(key_press(KEY_RIGHT));
    EXPECT_EQ(m.cell(), CELL_PAD);
    m.press(button_press(PAD_ENTER_BUTTON));
    EXPECT_TRUE(m.waiting());
    EXPECT_EQ(m.press(button_press(c.button)), c.taken);
    EXPECT_EQ(m.values().pad[c.row - ROW_FIRST_ACTION] == (1u << c.button), c.taken);
    EXPECT_EQ(m.news(), c.news);
  }
  // A key leaves the wait for a button; Left and Right have the stick alone.
  options_model m(defaults(), 3);
  go_to(m, jump);
  m.press(key_press(KEY_RIGHT));
  m.press(key_press(KEY_ENTER));
  EXPECT_FALSE(m.press(key_press(KEY_A)));
  EXPECT_FALSE(m.waiting());
  EXPECT_EQ(m.values().pad[ACT_JUMP], 1u);
  go_to(m, action_row(ACT_LEFT));
  m.press(key_press(KEY_RIGHT));
  EXPECT_EQ(m.cell(), CELL_KEY);
  EXPECT_EQ(m.view().rows[action_row(ACT_LEFT)].cells[CELL_PAD], "stick");
}

namespace {

// The options' changes as the game takes them: the keys behind the actions at once, the rest noted.
struct noting_store : options_store {
  std::vector<option_values> seen;
  game_config config = default_config();
  option_values current() override {
    option_values v = defaults();
    v.keys = config.keys;
    return v;
  }
  int scale_max() override { return 3; }
  std::string changed(const option_values &values) override {
    seen.push_back(values);
    config.keys = values.keys;
    return "";
  }
  int fullscreen_switches = 0;
  void switch_fullscreen() override { fullscreen_switches++; }
  void screenshot() override {}
};

// The keyboard as the test holds its keys frame by frame: the test platform's keys, then the actions
// behind those keys, as the game's own source reads them.
struct key_script_source : action_source {
  std::map<long, std::vector<int>> keys;               // the keys held in each frame, counted from 1
  const action_keys *behind = &default_config().keys;  // the keys behind the actions
  long frame = 0;
  bool next(uint32_t &held) override {
    frame++;
    test_platform().release_keys();
    auto found = keys.find(frame);
    if (found != keys.end())
      for (int k : found->second) test_platform().hold_key(k);
    held = device_actions(*behind);
    return true;
  }
  void hold(long from, long to, int code) {
    for (long f = from; f <= to; f++) keys[f].push_back(code);
  }
};

}  // namespace

// Paused, O opens the options; the volume and the jump key are changed, Esc leaves the screen and not the
// game, and the new key jumps. The recording of it replays to the same frames and the same state, the
// time in the options a part of the pause.
TEST(Options, AScreenInARecordedRunReplaysAsAPause) {
  const std::string level = game_dir() + "/01-steps.maz";
  fresh_run();
  setup_drawing();
  key_script_source keyboard;
  keyboard.hold(1, 30, KEY_RIGHT);
  keyboard.hold(40, 45, KEY_P);  // pause
  keyboard.hold(50, 53, KEY_O);  // the options
  long f = 60;
  for (int i = 0; i < 2; i++, f += 4) keyboard.hold(f, f + 1, KEY_DOWN);  // down to the volume
  keyboard.hold(f, f + 1, KEY_RIGHT);
  f += 4;
  for (int i = 0; i < 6; i++, f += 4) keyboard.hold(f, f + 1, KEY_DOWN);  // down to Jump
  keyboard.hold(f, f + 1, KEY_ENTER);
  f += 4;
  keyboard.hold(f, f + 1, KEY_W);
  f += 4;
  const long esc_from = f;
  keyboard.hold(esc_from, esc_from + 10, KEY_ESC);  // held on well after the screen has closed
  f += 20;
  const long play_on = f;
  keyboard.hold(play_on, play_on + 3, KEY_P);
  f += 10;
  keyboard.hold(f, f + 20, KEY_W);  // the new jump key
  f += 60;
  keyboard.hold(f, f + 2, KEY_ESC);
  const long quit_at = f;

  noting_store store;
  keyboard.behind = &store.config.keys;
  options_source with_options(keyboard, store);
  recording_source recorder(with_options);
  game_run run(recorder, no_screen());
  run_outcome ended = run.play(level);
  EXPECT_EQ(ended.end, RUN_QUIT);
  EXPECT_EQ(run.counts().frames, quit_at) << "Esc that closed the options left the game";
  ASSERT_FALSE(store.seen.empty());
  EXPECT_EQ(store.seen.front().volume, VOLUME_DEFAULT + VOLUME_STEP);
  EXPECT_EQ(store.seen.back().keys[ACT_JUMP], KEY_W);
  const long played = run.counts().play_frames;
  const uint64_t checksum = state_checksum();
  const player_rec live = you;
  // Only the frames before the pause and after it played: the looks that begin and end it do not.
  EXPECT_EQ(played, 39 + (quit_at - play_on));

  std::vector<key_run> runs;
  std::string error;
  const std::string text = recorder.writer().text();
  ASSERT_TRUE(parse_replay(text, runs, error)) << error;
  // The jump of the new key is in the recording as a jump.
  EXPECT_NE(text.find("U"), std::string::npos) << text;
  fresh_run();
  setup_drawing();
  replay_frames frames(runs);
  replay_source replayed(frames);
  game_run again(replayed, no_screen());
  EXPECT_EQ(again.play(level).end, RUN_QUIT);
  EXPECT_EQ(again.counts().frames, quit_at);
  EXPECT_EQ(again.counts().play_frames, played);
  EXPECT_EQ(state_checksum(), checksum);
  EXPECT_EQ(std::memcmp(&you, &live, sizeof(you)), 0);
  fresh_run();
}
