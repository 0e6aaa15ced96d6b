// The camera: its placement on the start position, one step at a time, and following the player.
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

// Checks the camera through a tile offset and a pixel offset on each axis, which the two helpers
// join into one world position: 79 with 16 and 80 with 0 both give 1280. The player is a global
// shared with the game code, while each test owns its camera_rec. Placement tests set the player's
// world position before begin_play; step tests skip that and set screen_x and screen_y by hand,
// because camera_step decides from those; the rest run whole frames under held keys.
static int view_x(const camera_rec &c) { return c.cam_tile_x * TILE + c.cam_pixel_x; }
static int view_y(const camera_rec &c) { return c.cam_tile_y * TILE + c.cam_pixel_y; }

TEST(Camera, PlacementOnTheStartCell) {
  struct {
    int col, row, view_x, view_y, screen_x, screen_y;
  } cases[] = {
      {3, 5, 0, 0, 48, 80},           {50, 50, 600, 665, 200, 135}, {95, 2, 1280, 0, 240, 32},
      {99, 97, 1280, 1408, 304, 144}, {0, 0, 0, 0, 0, 0},           {13, 9, 8, 9, 200, 135},
  };
  // View plus screen position must give back the player's position. Column 50 is pixel 800, split
  // into 600 and 200; column 95 is pixel 1520, but the view stops at 1280, so the player stands at
  // 240.
  for (auto &c : cases) {
    fresh_run();
    you.x = c.col * TILE;
    you.y = c.row * TILE;
    camera_rec cam;
    begin_play(cam);
    EXPECT_EQ(view_x(cam), c.view_x) << c.col << "," << c.row;
    EXPECT_EQ(view_y(cam), c.view_y) << c.col << "," << c.row;
    EXPECT_EQ(you.x - view_x(cam), c.screen_x) << c.col << "," << c.row;
    EXPECT_EQ(you.y - view_y(cam), c.screen_y) << c.col << "," << c.row;
    EXPECT_EQ(you.facing, FACING_RIGHT);
    EXPECT_EQ(you.fire_delay, 0);
    EXPECT_EQ(cam.prev_cam_tile_x, PREV_NONE);
  }
}

TEST(Camera, PlacementKeepsTheScreenPositionOfItsLastPass) {
  // The last pass measured the player before its own step: the first frame's camera step starts there.
  fresh_run();
  you.x = 95 * TILE;
  you.y = 2 * TILE;
  camera_rec cam;
  begin_play(cam);
  // One more than the 240 in the table above: 1520 was measured against a view still at 1279, one
  // step short of 1280.
  EXPECT_EQ(you.screen_x, 241);
  EXPECT_EQ(cam.cam_moving_x, 0);
}

TEST(Camera, PlacementStopsEarlyAtTheRightLimit) {
  // Only a position inherited from an earlier level gives this: the vertical move is left to the frames.
  fresh_run();
  // Neither 1480 nor 1417 is a multiple of 16, so no start cell can give this position.
  you.x = 1480;
  you.y = 1417;
  camera_rec cam;
  begin_play(cam);
  EXPECT_EQ(view_x(cam), 1280);
  // Leaves the player at 1417 - 1281 = 136 on the screen, one pixel below the 135 where an
  // unhindered placement rests.
  EXPECT_EQ(view_y(cam), 1281);
}

TEST(Camera, OneStep) {
  // The zone's edges differ: a step left begins on DEAD_LEFT itself, a step right only one pixel
  // past DEAD_RIGHT.
  const int right = DEAD_RIGHT + 1, left = DEAD_LEFT, inside = 150;
  struct {
    int tile, pixel, moving, screen_x;
    int tile_after, pixel_after, moving_after;
  } cases[] = {
      {10, 0, 0, right, 10, 1, 1},  {10, 14, 1, right, 10, 15, 1}, {10, 15, 1, right, 11, 0, 0},
      {10, 16, 0, right, 11, 0, 0}, {10, 2, 1, left, 10, 1, 1},    {10, 16, 0, left, 10, 15, 1},
      {10, 1, 1, left, 9, 16, 0},   {0, 1, 1, left, 0, 0, 0},      {10, 0, 0, left, 9, 16, 0},
      {0, 0, 0, left, 0, 0, 0},     {80, 0, 0, right, 80, 0, 1},   {80, 0, 1, inside, 79, 16, 0},
      {10, 7, 0, inside, 10, 7, 0}, {10, 7, 1, inside, 10, 7, 1},
  };
  for (auto &c : cases) {
    fresh_run();
    camera_rec cam{};
    cam.cam_tile_x = c.tile;
    cam.cam_pixel_x = c.pixel;
    cam.cam_moving_x = c.moving;
    you.screen_x = c.screen_x;
    // Keeps the vertical half at rest, so that a change in the tile or pixel of y can only be a
    // leak from the horizontal half.
    you.screen_y = 100;
    cam.cam_tile_y = 5;
    camera_step(cam);
    EXPECT_EQ(cam.cam_tile_x, c.tile_after) << c.tile << "/" << c.pixel << "/" << c.screen_x;
    EXPECT_EQ(cam.cam_pixel_x, c.pixel_after) << c.tile << "/" << c.pixel << "/" << c.screen_x;
    EXPECT_EQ(cam.cam_moving_x, c.moving_after) << c.tile << "/" << c.pixel << "/" << c.screen_x;
    EXPECT_EQ(cam.cam_tile_y, 5);
    EXPECT_EQ(cam.cam_pixel_y, 0);
  }
}

TEST(Camera, VerticalHalfUsesItsOwnZoneAndLimit) {
  fresh_run();
  camera_rec cam{};
  cam.cam_tile_y = CAM_MAX_TILE_Y;
  you.screen_x = 150;
  you.screen_y = DEAD_BOTTOM + 1;
  EXPECT_EQ(camera_step(cam), 0) << "a step taken and the limit cancel in the count";
  EXPECT_EQ(cam.cam_tile_y, CAM_MAX_TILE_Y);
  EXPECT_EQ(cam.cam_pixel_y, 0);
  you.screen_y = DEAD_TOP;
  cam.cam_tile_y = 3;
  // The step counts although the view stays put: 3 with 0 and 2 with 16 are both pixel 48.
  EXPECT_EQ(camera_step(cam), 1);
  EXPECT_EQ(cam.cam_tile_y, 2);
  EXPECT_EQ(cam.cam_pixel_y, 16);
}

TEST(Camera, FollowsOneFrameLate) {
  camera_rec cam;
  stand_on_floor(cam, 60, 800);
  ASSERT_EQ(you.screen_x, DEAD_RIGHT);
  hold(ACT_RIGHT, 1);
  for (int i = 0; i < 50; i++) {
    play_frame(cam);
    ASSERT_EQ(you.screen_x, DEAD_RIGHT + 1) << "frame " << i;
  }
  hold(ACT_RIGHT, 0);
  play_frame(cam);
  EXPECT_EQ(you.screen_x, DEAD_RIGHT);
  play_frame(cam);
  EXPECT_EQ(you.screen_x, DEAD_RIGHT);

  hold(ACT_LEFT, 1);
  for (int i = 0; i < 200; i++) play_frame(cam);
  // Walking left shows no extra pixel, since DEAD_LEFT already triggers the step; the lag appears
  // on release, when the camera's last step leaves the player at DEAD_LEFT + 1.
  EXPECT_EQ(you.screen_x, DEAD_LEFT);
  hold(ACT_LEFT, 0);
  play_frame(cam);
  EXPECT_EQ(you.screen_x, DEAD_LEFT + 1);
}

// The moving flag left set at the limit turns tile offset 80 into 79 at pixel 16, with nothing moving on
// screen (Q2).
TEST(Camera, WalkingBackFromTheRightLimitChangesOnlyTheTileForm) {
  camera_rec cam;
  stand_on_floor(cam, 60, 1500);
  ASSERT_EQ(cam.cam_tile_x, CAM_MAX_TILE_X);
  hold(ACT_RIGHT, 1);
  play_frame(cam);
  hold(ACT_RIGHT, 0);
  // The walk back depends on this flag: inside the zone, a set flag at pixel 0 is what rewrites
  // the tile form.
  ASSERT_EQ(cam.cam_moving_x, 1);
  // Walk back into the dead zone.
  hold(ACT_LEFT, 1);
  while (you.screen_x > 190) play_frame(cam);
  hold(ACT_LEFT, 0);
  play_frame(cam);
  EXPECT_EQ(cam.cam_tile_x, CAM_MAX_TILE_X - 1);
  EXPECT_EQ(cam.cam_pixel_x, 16);
  EXPECT_EQ(view_x(cam), 1280);
}

TEST(Camera, ViewNeverLeavesTheGrid) {
  camera_rec cam;
  stand_on_floor(cam, 60, 16);
  hold(ACT_LEFT, 1);
  // More frames than the 16 pixels to the edge, so the player also pushes against it.
  for (int i = 0; i < 40; i++) play_frame(cam);
  EXPECT_EQ(you.x, 0);
  EXPECT_EQ(you.screen_x, 0);
  EXPECT_EQ(view_x(cam), 0);
}
