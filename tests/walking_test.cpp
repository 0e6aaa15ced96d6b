// Walking left and right: the grid's edges, facing, and the walking animation.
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
#include "shell/settings.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "support.h"
#include "world/events.h"

TEST(Walking, OnePixelPerFrameAndFacing) {
  camera_rec cam;
  stand_on_floor(cam, 50, 500);
  hold(ACT_LEFT, 1);
  for (int i = 0; i < 10; i++) play_frame(cam);
  EXPECT_EQ(you.x, 490);
  EXPECT_EQ(you.facing, FACING_LEFT);
  hold(ACT_LEFT, 0);
  hold(ACT_RIGHT, 1);
  play_frame(cam);
  EXPECT_EQ(you.x, 491);
  EXPECT_EQ(you.facing, FACING_RIGHT);
  EXPECT_EQ(you.new_x, you.x);
}

TEST(Walking, GridEdges) {
  struct {
    int x, left, right, x_after, facing_after;
  } cases[] = {
      {0, 1, 0, 0, FACING_RIGHT},                          // Left at the left edge: no move, no turn
      {MAP_PIXELS_W - PLAYER_W, 0, 1, 1590, FACING_LEFT},  // Right at the right edge likewise
      {0, 1, 1, 1, FACING_RIGHT},                          // both keys at the left edge walk right
      {1590, 1, 1, 1589, FACING_LEFT},                     // and at the right edge walk left
      {700, 1, 1, 700, FACING_RIGHT},                      // away from the edges: stand still, face right
  };
  for (auto &c : cases) {
    camera_rec cam;
    stand_on_floor(cam, 50, c.x);
    you.facing = c.left && !c.right ? FACING_RIGHT : FACING_LEFT;
    hold(ACT_LEFT, c.left);
    hold(ACT_RIGHT, c.right);
    play_frame(cam);
    EXPECT_EQ(you.x, c.x_after) << c.x << " " << c.left << c.right;
    EXPECT_EQ(you.facing, c.facing_after) << c.x << " " << c.left << c.right;
  }
}

// The walking frame runs while a key is held, pushing against the grid's edge too (Q3).
TEST(Walking, AnimationFollowsTheKeys) {
  camera_rec cam;
  stand_on_floor(cam, 50, 0);
  // Pushing against the edge still plays the animation: the first switch on frame 7, then every 7th.
  hold(ACT_LEFT, 1);
  int frames_at_switch[3], switches = 0, last = you.anim_frame;
  for (int f = 1; f <= 21 && switches < 3; f++) {
    play_frame(cam);
    if (you.anim_frame != last) frames_at_switch[switches++] = f;
    last = you.anim_frame;
  }
  ASSERT_EQ(switches, 3);
  EXPECT_EQ(frames_at_switch[0], 7);
  EXPECT_EQ(frames_at_switch[1], 14);
  EXPECT_EQ(frames_at_switch[2], 21);
  EXPECT_EQ(you.x, 0);
  // Letting go shows the standing frame; after a long pause the first frame walking switches at once.
  hold(ACT_LEFT, 0);
  for (int i = 0; i < 10; i++) play_frame(cam);
  EXPECT_EQ(you.anim_frame, 0);
  hold(ACT_RIGHT, 1);
  play_frame(cam);
  EXPECT_EQ(you.anim_frame, 1);
}
