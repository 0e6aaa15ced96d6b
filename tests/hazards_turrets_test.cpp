// Turrets launching bullets, and the bullets' flight, stops and damage.
#include "support.h"

namespace {

// Checks turret fire and bullet flight by laying tiles with cell, placing the player and calling
// enemy_shoot and move_bullets directly. A launch takes a slot of the shared bullet array and sets
// you.fire_delay; move_bullets then steps the bullets, stops them at blocking tiles or outside the
// grid, and hurts the player. The countdowns of fire_delay and hurt_time are not part of these
// calls, so tests that run over several frames do them by hand.
class Turrets : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
    you.health = START_HEALTH;
  }
};

// Counts only slots whose active equals IN_PLAY, the same rule by which a launch finds a slot
// taken.
int busy_slots() {
  int n = 0;
  for (const bullet_rec &b : bullet) n += b.active == IN_PLAY;
  return n;
}

TEST_F(Turrets, TwoTurretsFireIntoTheLowestFreeSlots) {
  cell(5, 10) = T_TURRET_R;
  cell(8, 10) = T_TURRET_L;
  bullet[0].active = IN_PLAY;
  bullet[2].active = 2;  // anything but 1 is a free slot
  you.x = 6 * 16;
  you.y = 10 * 16;
  // Both turrets fire in this one call, so the fire_delay set by the first launch does not hold
  // back the second. Slot 0 is taken, which leaves slots 1 and 2.
  enemy_shoot();
  EXPECT_EQ(you.fire_delay, FIRE_DELAY);
  // Column 5 comes first in the scan.
  EXPECT_EQ(bullet[1].active, IN_PLAY);
  EXPECT_EQ(bullet[1].dir, DIR_FORWARD);
  EXPECT_EQ(bullet[1].x, 5 * 16 + 11);
  EXPECT_EQ(bullet[1].y, 10 * 16 + 6);
  EXPECT_EQ(bullet[2].active, IN_PLAY);
  EXPECT_EQ(bullet[2].dir, DIR_BACK);
  EXPECT_EQ(bullet[2].x, 8 * 16 + 3);
  EXPECT_EQ(bullet[2].y, 10 * 16 + 6);
  EXPECT_EQ(busy_slots(), 3);
}

TEST_F(Turrets, NextLaunchComesInTheTwoHundredthFrame) {
  cell(5, 10) = T_TURRET_R;
  you.x = 200;
  you.y = 160;
  std::vector<int> launches;
  for (int f = 0; f <= 400; f++) {
    // The launch in frame 0 sets the delay, and the countdown of frames 1 to 200 brings it to 0 in
    // frame 200. Bullets are not moved here, so no slot is freed and each launch shows as a higher
    // count.
    if (you.fire_delay > 0) you.fire_delay--;
    int before = busy_slots();
    if (you.fire_delay == 0) enemy_shoot();
    if (busy_slots() != before) launches.push_back(f);
  }
  EXPECT_EQ(launches, (std::vector<int>{0, 200, 400}));
}

// Turrets see the player at any distance and through walls (Q11).
TEST_F(Turrets, WhoIsSeen) {
  // A right turret sees a player whose x is at least left; a left turret sees one whose x is at
  // most left + 6, where the player's ten columns end on the tile's last column, left + 15. Both
  // need y from top - 14 to top + 15.
  const int col = 20, row = 30, left = col * 16, top = row * 16;
  const struct {
    const char *what;
    int32_t code;
    int x, y;
    bool fires;
  } cases[] = {
      {"right: on the tile's left column", T_TURRET_R, left, top, true},
      {"right: overlapping the tile", T_TURRET_R, left + 5, top, true},
      {"right: far away, through walls", T_TURRET_R, 1590, top, true},
      {"right: behind", T_TURRET_R, left - 1, top, false},
      {"left: right column on the tile's right column", T_TURRET_L, left + 6, top, true},
      {"left: far away", T_TURRET_L, 0, top, true},
      {"left: behind", T_TURRET_L, left + 7, top, false},
      {"highest level row", T_TURRET_R, left, top - 14, true},
      {"lowest level row", T_TURRET_R, left, top + 15, true},
      {"just above", T_TURRET_R, left, top - 15, false},
      {"just below", T_TURRET_R, left, top + 16, false},
      {"left, highest level row", T_TURRET_L, left, top - 14, true},
      {"left, just below", T_TURRET_L, left, top + 16, false},
      {"not a turret", T_WALL1, left, top, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case clears the previous tile, bullet and fire_delay, all of which the
    // checks depend on.
    SetUp();
    // Walls all round the turret do not hide the player.
    for (int dc = -1; dc <= 1; dc++) cell(col + dc, row - 1) = cell(col + dc, row + 1) = T_WALL1;
    cell(col - 1, row) = cell(col + 1, row) = T_WALL1;
    cell(col, row) = c.code;
    you.x = c.x;
    you.y = c.y;
    enemy_shoot();
    EXPECT_EQ(busy_slots(), c.fires ? 1 : 0);
    EXPECT_EQ(you.fire_delay, c.fires ? FIRE_DELAY : 0);
  }
}

TEST_F(Turrets, NoFreeSlotMeansNoLaunchAndNoCooldown) {
  cell(5, 10) = T_TURRET_R;
  you.x = 200;
  you.y = 160;
  for (bullet_rec &b : bullet) b = bullet_rec{30, 30, IN_PLAY, DIR_FORWARD};
  enemy_shoot();
  // With fire_delay still 0, a turret can fire as soon as a slot is free. The unchanged x of 30
  // shows that no flying bullet was overwritten.
  EXPECT_EQ(you.fire_delay, 0);
  for (const bullet_rec &b : bullet) EXPECT_EQ(b.x, 30);
}

TEST_F(Turrets, FarOutPlayerIsNotLevelWithAnyTurret) {
  cell(0, 0) = T_TURRET_R;
  cell(99, 99) = T_TURRET_L;
  for (int32_t y : {INT32_MAX, INT32_MAX - 15, INT32_MIN}) {
    you.y = y;
    // An x of 100 lies in front of both turrets, so only the player's height can keep them from
    // firing.
    you.x = 100;
    enemy_shoot();
    EXPECT_EQ(busy_slots(), 0) << y;
  }
}

// A bullet about to step into cell (col, 10) from its neighbour.
void bullet_entering(int32_t dir, int col) {
  // For column 40 a forward bullet starts at 639 and steps to 640; a backward one starts at 656
  // and steps to 655. Row 10 spans y 160 to 175, so 166 is inside it.
  bullet[0] = bullet_rec{dir == DIR_FORWARD ? col * 16 - 1 : col * 16 + 16, 10 * 16 + 6, IN_PLAY, dir};
}

TEST_F(Turrets, WhatStopsABullet) {
  const struct {
    int32_t code;
    bool stops;
  } cases[] = {
      {T_WALL1, true},  {T_WALL2, true},     {T_WALL3, true},     {T_WALL4, true}, {-5, true},
      {T_EXIT, true},   {T_DOOR1, true},     {T_DOOR2, true},     {T_DOOR3, true}, {T_EMPTY, false},
      {T_START, false}, {T_TURRET_R, false}, {T_TURRET_L, false}, {T_KEY1, false}, {T_AMMO, false},
      {T_SPIKE, false}, {5, false},          {156, false},
  };
  for (int32_t dir : {DIR_FORWARD, DIR_BACK}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " dir " << dir);
      SetUp();
      cell(40, 10) = c.code;
      bullet_entering(dir, 40);
      move_bullets();
      EXPECT_EQ(bullet[0].active, c.stops ? 0 : IN_PLAY);
      // The step is kept even when the tile stops the bullet, so x lies inside the cell in both
      // outcomes.
      EXPECT_EQ(bullet[0].x, dir == DIR_FORWARD ? 40 * 16 : 40 * 16 + 15);
    }
  }
}

TEST_F(Turrets, OpenedDoorLetsBulletsThrough) {
  cell(40, 10) = T_DOOR2;
  bullet_entering(DIR_FORWARD, 40);
  move_bullets();
  EXPECT_EQ(bullet[0].active, 0);
  // The player opens it: the cell becomes empty.
  cell(40, 10) = T_EMPTY;
  bullet_entering(DIR_FORWARD, 40);
  move_bullets();
  EXPECT_EQ(bullet[0].active, IN_PLAY);
}

TEST_F(Turrets, StoppedBulletDoesNotHurt) {
  cell(40, 10) = T_WALL1;
  // The step to 640 lands 3 columns and 6 rows into the player's box, where a flying bullet would
  // hurt. The tile must therefore be checked before the damage.
  you.x = 40 * 16 - 3;
  you.y = 10 * 16;
  bullet_entering(DIR_FORWARD, 40);
  move_bullets();
  EXPECT_EQ(bullet[0].active, 0);
  EXPECT_EQ(you.health, START_HEALTH);
  EXPECT_EQ(you.hurt_time, 0);
}

// A bullet hurts one column right of and one row below the player's box too (Q10).
TEST_F(Turrets, BulletDamageBox) {
  const struct {
    int dx, dy;
    bool hurts;
  } cases[] = {
      {0, 0, true},   {10, 0, true},  {0, 15, true},  {10, 15, true},  {11, 0, false},
      {0, 16, false}, {-1, 0, false}, {0, -1, false}, {11, 15, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    SetUp();
    you.x = 500;
    you.y = 300;
    // One pixel short of the point: the step lands on it.
    bullet[5] = bullet_rec{you.x + c.dx - 1, you.y + c.dy, IN_PLAY, DIR_FORWARD};
    move_bullets();
    EXPECT_EQ(you.health, c.hurts ? START_HEALTH - 1 : START_HEALTH);
    EXPECT_EQ(you.hurt_time, c.hurts ? HURT_TIME : 0);
    // Hurting the player does not use up the bullet.
    EXPECT_EQ(bullet[5].active, IN_PLAY);
  }
}

TEST_F(Turrets, BulletPassingThroughHurtsOnce) {
  you.x = 500;
  you.y = 300;
  bullet[0] = bullet_rec{480, 306, IN_PLAY, DIR_FORWARD};
  bullet[1] = bullet_rec{470, 310, IN_PLAY, DIR_FORWARD};
  // The first bullet is in the damage box from step 20 to 30, the second from step 30 to 40. The
  // hurt_time set at step 20 has to outlast both for health to drop by just one.
  for (int f = 0; f < 60; f++) {
    if (you.hurt_time > 0) you.hurt_time--;
    move_bullets();
  }
  EXPECT_EQ(you.health, START_HEALTH - 1);
  EXPECT_EQ(bullet[0].x, 540);
}

// A bullet leaving the grid frees its slot (M4).
TEST_F(Turrets, BulletLeavingTheGridFreesItsSlot) {
  const struct {
    int32_t x, y, dir;
  } cases[] = {
      {MAP_PIXELS_W - 1, 50, DIR_FORWARD},
      {0, 50, DIR_BACK},
      {40, -1, DIR_FORWARD},
      {40, MAP_PIXELS_H, DIR_BACK},
  };
  // Position is judged after the step, so MAP_PIXELS_W - 1 moves out to MAP_PIXELS_W. Flight is
  // horizontal, yet a y above or below the grid ends the bullet too.
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    SetUp();
    bullet[3] = bullet_rec{c.x, c.y, IN_PLAY, c.dir};
    move_bullets();
    EXPECT_EQ(bullet[3].active, 0);
  }
  // A bullet inside the grid at its edge flies on.
  bullet[3] = bullet_rec{MAP_PIXELS_W - 2, MAP_PIXELS_H - 1, IN_PLAY, DIR_FORWARD};
  move_bullets();
  EXPECT_EQ(bullet[3].active, IN_PLAY);
}

}  // namespace
