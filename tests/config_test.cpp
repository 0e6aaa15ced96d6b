// The settings as one value handed to the run: a run after a run with other settings plays as one from
// program start, keys through the device path, the picture and the state alike.
#include <cstring>
#include <vector>

#include "shell/recording.h"
#include "support.h"

namespace {

// The keyboard as the game reads it through the device path: each frame the script's keys are down on
// the test platform's keyboard, and the configuration's keys turn them into actions.
class keyboard_script : public action_source {
 public:
  keyboard_script(const game_config &config, std::vector<int> (*keys_at)(long frame))
      : devices_(config), keys_at_(keys_at) {}
  bool next(uint32_t &held) override {
    test_platform().release_keys();
    for (int k : keys_at_(++frame_)) test_platform().hold_key(k);
    return devices_.next(held);
  }

 private:
  device_source devices_;
  std::vector<int> (*keys_at_)(long);
  long frame_ = 0;
};

// D and W for a while, then the left arrow: the remapped keys walk and jump in one run, the default
// ones in the other.
std::vector<int> keys_at(long frame) {
  if (frame <= 120) return {KEY_D, KEY_W};
  return {KEY_LEFT};
}

struct played {
  run_counts counts;
  uint64_t state;
  std::vector<int> picture;
};

// The first shipped level from program start for 240 frames, with config.
played play_with(const game_config &config) {
  reset_run();
  release_keys();
  setup_drawing();
  keyboard_script keyboard(config, keys_at);
  game_run run(keyboard, no_screen(), {.config = config});
  EXPECT_TRUE(run.open(game_dir() + "/01-steps.maz"));
  while (run.counts().frames < 240 && run.step()) {
  }
  played out{run.counts(), state_checksum(), {}};
  for (int y = 0; y < SCREEN_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++) out.picture.push_back(getpixel(buff, x, y));
  release_keys();
  return out;
}

}  // namespace

TEST(Config, ARunAfterARunWithOtherSettingsPlaysAsFromProgramStart) {
  const played first = play_with(default_config());

  game_config other = default_config();
  other.keys[ACT_LEFT] = KEY_A;
  other.keys[ACT_RIGHT] = KEY_D;
  other.keys[ACT_JUMP] = KEY_W;
  other.keys[ACT_PAUSE] = KEY_Y;
  other.pad[ACT_JUMP] = 1u << 4;
  other.timer = true;
  other.ghost = true;
  other.speed = SPEED_MIN;
  const played remapped = play_with(other);
  // The other settings did play otherwise, so the run after them has something to forget.
  EXPECT_NE(remapped.state, first.state);
  EXPECT_NE(remapped.picture, first.picture);

  const played again = play_with(default_config());
  EXPECT_EQ(again.state, first.state);
  EXPECT_EQ(again.counts.frames, first.counts.frames);
  EXPECT_EQ(again.counts.play_frames, first.counts.play_frames);
  EXPECT_EQ(again.picture, first.picture)
      << "the last picture differs: something of the other settings stayed";
}
