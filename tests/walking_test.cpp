// Walking left and right: the grid's edges, facing, and the walking animation.
#include "shell/shell.h"
#include "support.h"

// A floor along row 50 and the player standing on it at x.
static void on_floor(camera_rec &cam, int x) {
  fresh_run();
  setup_drawing();
  for (int c = 0; c < MAP_W; c++) cell(c, 50) = T_WALL1;
  you.x = x;
  you.y = 50 * TILE - PLAYER_H;
  you.on_ground = 1;
  you.health = START_HEALTH;
  you.blink = BLINK_TIME;
  begin_play(cam);
}

TEST(Walking, OnePixelPerFrameAndFacing) {
  camera_rec cam;
  on_floor(cam, 500);
  key[KEY_LEFT] = 1;
  for (int i = 0; i < 10; i++) play_frame(cam);
  EXPECT_EQ(you.x, 490);
  EXPECT_EQ(you.facing, FACING_LEFT);
  key[KEY_LEFT] = 0;
  key[KEY_RIGHT] = 1;
  play_frame(cam);
  EXPECT_EQ(you.x, 491);
  EXPECT_EQ(you.facing, FACING_RIGHT);
  EXPECT_EQ(you.new_x, you.x);
}

TEST(Walking, GridEdges) {
  struct {
    int x, left, right, x_after, facing_after;
  } cases[] = {
      {0, 1, 0, 0, FACING_RIGHT},                  // Left at the left edge: no move, no turn
      {MAP_PIXELS_W - PLAYER_W, 0, 1, 1590, FACING_LEFT},  // Right at the right edge likewise
      {0, 1, 1, 1, FACING_RIGHT},                  // both keys at the left edge walk right
      {1590, 1, 1, 1589, FACING_LEFT},             // and at the right edge walk left
      {700, 1, 1, 700, FACING_RIGHT},              // away from the edges: stand still, face right
  };
  for (auto &c : cases) {
    camera_rec cam;
    on_floor(cam, c.x);
    you.facing = c.left && !c.right ? FACING_RIGHT : FACING_LEFT;
    key[KEY_LEFT] = (char)c.left;
    key[KEY_RIGHT] = (char)c.right;
    play_frame(cam);
    EXPECT_EQ(you.x, c.x_after) << c.x << " " << c.left << c.right;
    EXPECT_EQ(you.facing, c.facing_after) << c.x << " " << c.left << c.right;
  }
}

TEST(Walking, AnimationFollowsTheKeys) {
  camera_rec cam;
  on_floor(cam, 0);
  // Pushing against the edge still plays the animation: the first switch on frame 7, then every 7th.
  key[KEY_LEFT] = 1;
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
  key[KEY_LEFT] = 0;
  for (int i = 0; i < 10; i++) play_frame(cam);
  EXPECT_EQ(you.anim_frame, 0);
  key[KEY_RIGHT] = 1;
  play_frame(cam);
  EXPECT_EQ(you.anim_frame, 1);
}
