// Gamepads: a pad's state as actions, a pad through the library's own joystick input driving play and an
// end screen, and no pad at all costing nothing.
#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <unistd.h>

#include "input/input.h"
#include "support.h"

namespace {

constexpr uint32_t bit(int b) { return 1u << b; }
constexpr uint32_t act(action a) { return 1u << a; }

// The pad the fake driver shows: the test sets it, the library's poll copies it into joy[].
JOYSTICK_INFO fake_pad;

bool fake_plugged = true;

// As the Linux driver does without a device: started, with no joystick.
int fake_init() {
  num_joysticks = fake_plugged ? 1 : 0;
  if (!fake_plugged) return 0;
  joy[0] = fake_pad;
  return 0;
}
void fake_exit() {}
int fake_poll() {
  joy[0] = fake_pad;
  return 0;
}
int fake_none() { return 0; }
const char *fake_calibrate_name(int) { return nullptr; }
int fake_calibrate(int) { return -1; }

constexpr int JOY_TYPE_FAKE = AL_ID('F', 'A', 'K', 'E');
JOYSTICK_DRIVER fake_driver = {JOY_TYPE_FAKE, "fake",    "fake",    "fake",    fake_init,
                               fake_exit,     fake_poll, fake_none, fake_none, fake_calibrate_name,
                               fake_calibrate};
_DRIVER_INFO fake_list[] = {{JOY_TYPE_FAKE, &fake_driver, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO *fake_drivers() { return fake_list; }
// The library's own Linux driver, each of its starts counted: every start is a look for a device.
JOYSTICK_DRIVER counted_linux;
int (*linux_init)() = nullptr;
int linux_starts = 0;
int counted_linux_init() {
  linux_starts++;
  return linux_init();
}
_DRIVER_INFO counted_list[] = {{JOY_TYPE_LINUX_ANALOGUE, &counted_linux, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO *counted_linux_drivers() {
  for (_DRIVER_INFO *d = _linux_joystick_driver_list; d->driver != nullptr; d++)
    if (d->id == JOY_TYPE_LINUX_ANALOGUE) counted_linux = *static_cast<JOYSTICK_DRIVER *>(d->driver);
  linux_init = counted_linux.init;
  counted_linux.init = counted_linux_init;
  return counted_list;
}

// Puts a driver list in the place of the system driver's for one test, and takes the joystick out after.
class Gamepad : public testing::Test {
 protected:
  // The desktop's own pads, the library's joystick input.
  void SetUp() override { use_platform(desktop_platform()); }
  void use_drivers(_DRIVER_INFO *(*list)()) {
    saved_ = system_driver->joystick_drivers;
    system_driver->joystick_drivers = list;
  }
  void TearDown() override {
    remove_joystick();
    if (saved_ != nullptr) system_driver->joystick_drivers = saved_;
    use_platform(test_platform());
    release_keys();
    for (int &h : device_held) h = 0;
  }
  _DRIVER_INFO *(*saved_)() = nullptr;
};

}  // namespace

TEST_F(Gamepad, StateToActions) {
  const game_config defaults = default_config();
  uint32_t remapped[ACTION_COUNT] = {};
  remapped[ACT_JUMP] = bit(5);
  remapped[ACT_SHOOT] = bit(0);
  remapped[ACT_CONTINUE] = bit(9);
  remapped[ACT_PAUSE] = bit(3);
  remapped[ACT_QUIT] = bit(4) | bit(8);
  struct {
    const char *what;
    pad_reading pad;
    const uint32_t *buttons;
    uint32_t want;
  } cases[] = {
      {"at rest", {0, false, false, false, 0}, defaults.pad.data(), 0},
      {"drift inside the dead zone", {-(PAD_DEAD_ZONE - 1), false, false, false, 0}, defaults.pad.data(), 0},
      {"drift inside the dead zone", {PAD_DEAD_ZONE - 1, false, false, false, 0}, defaults.pad.data(), 0},
      {"pushed left to the dead zone",
       {-PAD_DEAD_ZONE, false, false, false, 0},
       defaults.pad.data(),
       act(ACT_LEFT)},
      {"pushed right", {PAD_DEAD_ZONE, false, false, false, 0}, defaults.pad.data(), act(ACT_RIGHT)},
      {"full right", {128, false, false, false, 0}, defaults.pad.data(), act(ACT_RIGHT)},
      {"digital stick left", {-128, true, true, false, 0}, defaults.pad.data(), act(ACT_LEFT)},
      // A digital stick's position says nothing by itself.
      {"digital stick at rest", {-128, true, false, false, 0}, defaults.pad.data(), 0},
      {"digital pad right, analogue at rest",
       {3, false, false, true, 0},
       defaults.pad.data(),
       act(ACT_RIGHT)},
      {"A", {0, false, false, false, bit(0)}, defaults.pad.data(), act(ACT_JUMP)},
      {"B", {0, false, false, false, bit(1)}, defaults.pad.data(), act(ACT_SHOOT)},
      {"X", {0, false, false, false, bit(2)}, defaults.pad.data(), act(ACT_SHOOT)},
      {"Y does nothing", {0, false, false, false, bit(3)}, defaults.pad.data(), 0},
      {"Back", {0, false, false, false, bit(6)}, defaults.pad.data(), act(ACT_QUIT)},
      {"Start", {0, false, false, false, bit(7)}, defaults.pad.data(), act(ACT_CONTINUE) | act(ACT_PAUSE)},
      {"button 31", {0, false, false, false, bit(31)}, defaults.pad.data(), 0},
      {"jump while running left",
       {-100, false, false, false, bit(0) | bit(1)},
       defaults.pad.data(),
       act(ACT_LEFT) | act(ACT_JUMP) | act(ACT_SHOOT)},
      {"remapped A shoots", {0, false, false, false, bit(0)}, remapped, act(ACT_SHOOT)},
      {"remapped: B now nothing", {0, false, false, false, bit(1)}, remapped, 0},
      {"remapped: either quit button", {0, false, false, false, bit(8)}, remapped, act(ACT_QUIT)},
      {"remapped all",
       {0, false, false, false, 0xffffffffu},
       remapped,
       act(ACT_JUMP) | act(ACT_SHOOT) | act(ACT_CONTINUE) | act(ACT_PAUSE) | act(ACT_QUIT)},
  };
  for (auto &c : cases) EXPECT_EQ(pad_actions(c.pad, c.buttons), c.want) << c.what;

  // A key and a button for the same action are one action: held while either is, let go when both are.
  for (int k : {0, 1})
    for (int b : {0, 1}) {
      key[defaults.keys[ACT_JUMP]] = (char)k;
      device_held[ACT_JUMP] = b;
      read_actions(defaults.keys);
      EXPECT_EQ(held(ACT_JUMP), k == 1 || b == 1) << "key " << k << " button " << b;
    }
  fresh_run();
}

// A pad through the library: install, poll once a frame, and the game walks, jumps, shoots and leaves
// the losing screen with Start, all from the pad with no key held.
TEST_F(Gamepad, APadThroughTheLibraryPlays) {
  fake_plugged = true;
  fake_pad = JOYSTICK_INFO{};
  fake_pad.flags = JOYFLAG_ANALOGUE;
  fake_pad.num_sticks = 1;
  fake_pad.num_buttons = 11;
  fake_pad.stick[0].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
  fake_pad.stick[0].num_axis = 2;
  use_drivers(fake_drivers);
  input_start();
  ASSERT_EQ(num_joysticks, 1);

  camera_rec cam;
  stand_on_floor(cam, 50, 500);
  auto frames = [&](int n) {
    for (int i = 0; i < n; i++) {
      input_poll(default_config().keys, default_config().pad);
      play_frame(cam);
    }
  };
  fake_pad.stick[0].axis[0].pos = 20;  // resting drift
  frames(5);
  EXPECT_EQ(you.x, 500);
  fake_pad.stick[0].axis[0].pos = 100;
  frames(10);
  EXPECT_EQ(you.x, 510);
  EXPECT_EQ(you.facing, FACING_RIGHT);
  fake_pad.stick[0].axis[0].pos = -128;
  frames(4);
  EXPECT_EQ(you.x, 506);
  EXPECT_EQ(you.facing, FACING_LEFT);
  fake_pad.stick[0].axis[0].pos = 0;

  fake_pad.button[0].b = 1;  // A
  frames(10);
  EXPECT_LT(you.y, 50 * TILE - PLAYER_H) << "A jumps";
  fake_pad.button[0].b = 0;
  frames(100);
  EXPECT_EQ(you.y, 50 * TILE - PLAYER_H);

  you.ammo = 1;
  fake_pad.button[2].b = 1;  // X
  frames(1);
  EXPECT_NE(you_bullet.active, 0) << "X shoots";
  EXPECT_EQ(you.ammo, 0);
  fake_pad.button[2].b = 0;
  frames(1);

  // The end screens take their actions from the run's source, which looks at the pad: Start goes on.
  you.health = 0;
  fake_pad.button[7].b = 1;
  device_source keys_and_pad(default_config());
  uint32_t now = 0;
  EXPECT_TRUE(keys_and_pad.next(now));
  EXPECT_NE(now & action_bit(ACT_CONTINUE), 0u);
  EXPECT_EQ(end_screen_key(), END_CONTINUE);
  EXPECT_EQ(device_held[ACT_CONTINUE], 1);
  fake_pad.button[7].b = 0;
  fake_pad.button[6].b = 1;  // Back
  input_poll(default_config().keys, default_config().pad);
  EXPECT_EQ(end_screen_key(), END_QUIT);
  fake_pad.button[6].b = 0;
  input_poll(default_config().keys, default_config().pad);
  EXPECT_EQ(end_screen_key(), END_WAITING);
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(device_held[a], 0) << a;
}

// A pad plugged in after the start is found at the next look, a few seconds on, and plays from then.
TEST_F(Gamepad, APadPluggedInLaterIsFound) {
  fake_pad = JOYSTICK_INFO{};
  fake_pad.num_buttons = 8;
  fake_pad.button[0].b = 1;  // A held
  fake_plugged = false;
  use_drivers(fake_drivers);
  input_start();
  const int64_t start = monotonic_ns();
  EXPECT_EQ(num_joysticks, 0);
  fake_plugged = true;
  input_poll_at(start + (PAD_RESCAN_S * NS_PER_S) / 2, default_config().keys, default_config().pad);
  EXPECT_EQ(num_joysticks, 0) << "looked again too soon";
  EXPECT_EQ(device_held[ACT_JUMP], 0);
  input_poll_at(start + PAD_RESCAN_S * NS_PER_S, default_config().keys, default_config().pad);
  EXPECT_EQ(num_joysticks, 1);
  EXPECT_EQ(device_held[ACT_JUMP], 1);
}

// No pad at all, through the library's own Linux driver: the start looks for a device once and goes on
// with no joystick, silently, and the frames before the next look is due neither look again nor hold
// anything.
TEST_F(Gamepad, NoPadStartsAtOnce) {
  if (access("/dev/input/js0", F_OK) == 0 || access("/dev/js0", F_OK) == 0)
    GTEST_SKIP() << "this machine has a joystick device";
  use_drivers(counted_linux_drivers);
  linux_starts = 0;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The start notes its time after this.
  const int64_t before = monotonic_ns();
  input_start();
  for (int frame = 0; frame < 3; frame++)
    input_poll_at(before + frame, default_config().keys, default_config().pad);
  input_poll_at(before + PAD_RESCAN_S * NS_PER_S - 1, default_config().keys, default_config().pad);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(linux_starts, 1) << "one look for a device at the start, none again before the next look is due";
  EXPECT_EQ(num_joysticks, 0);
  for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(device_held[a], 0) << a;
}
