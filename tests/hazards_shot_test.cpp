// The player's shot: launch, flight, walls, the grid's edge, and the enemies it removes.
#include "support.h"

namespace {

class Shot : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
    you.x = 400;
    you.y = 300;
    you.health = START_HEALTH;
    you.ammo = 5;
    you.facing = FACING_RIGHT;
  }
};

TEST_F(Shot, LaunchAndFirstStep) {
  you_shoot();
  EXPECT_EQ(you_bullet.active, 1);
  EXPECT_EQ(you_bullet.dir, DIR_FORWARD);
  EXPECT_EQ(you_bullet.x, 411);
  EXPECT_EQ(you_bullet.y, 306);
  EXPECT_EQ(you.ammo, 4);
  EXPECT_EQ(you.shot_delay, SHOT_DELAY);
  move_bullets();
  EXPECT_EQ(you_bullet.x, 413);

  SetUp();
  you.facing = FACING_LEFT;
  you_shoot();
  EXPECT_EQ(you_bullet.dir, DIR_BACK);
  EXPECT_EQ(you_bullet.x, 400);
  EXPECT_EQ(you_bullet.y, 306);
  move_bullets();
  EXPECT_EQ(you_bullet.x, 398);
}

TEST_F(Shot, RefusedWhileInFlightOrCoolingDown) {
  you_bullet = shot_rec{600, 306, 3, DIR_FORWARD};  // any non-zero active is in flight
  you_shoot();
  EXPECT_EQ(you_bullet.x, 600);
  EXPECT_EQ(you.ammo, 5);
  EXPECT_EQ(you.shot_delay, 0);
  you_bullet.active = 0;
  you.shot_delay = 1;
  you_shoot();
  EXPECT_EQ(you_bullet.active, 0);
  EXPECT_EQ(you.ammo, 5);
  EXPECT_EQ(you.shot_delay, 1);
}

// Frames of the game's own rules holding Space, the player standing on a floor; returns the frames in
// which a shot was launched.
std::vector<int> hold_space(int frames) {
  lay_wall_row(20);
  you.y = 20 * TILE - PLAYER_H;
  rules_play play;
  play.begin();
  hold(ACT_SHOOT);
  std::vector<int> launched;
  for (int f = 0; f < frames; f++) {
    int16_t before = you.ammo;
    play.frames(1);
    if (you.ammo != before) launched.push_back(f);
  }
  return launched;
}

TEST_F(Shot, FiringRate) {
  const struct {
    const char *what;
    int32_t you_x;
    int wall_col;
    std::vector<int> launched;
  } cases[] = {
      {"a near wall: the cooldown decides", 400, 27, {0, 50, 100}},
      {"the first shot ends in the frame before the cooldown does", 401, 32, {0, 50, 100}},
      {"a far wall: the next shot comes the frame after one ends", 401, 33, {0, 58, 116}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    you.x = c.you_x;
    cell(c.wall_col, 19) = T_WALL1;
    EXPECT_EQ(hold_space(120), c.launched);
  }
}

TEST_F(Shot, HitBox) {
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {
      {0, 0, true},   {9, 0, true},   {0, 14, true},  {9, 14, true},
      {10, 0, false}, {0, 15, false}, {-1, 0, false}, {0, -1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    SetUp();
    // The shot's point less the enemy's position is (dx, dy); the player is far away.
    enemy[20] = standing_enemy(1000, 1000);
    you_bullet = shot_rec{1000 + c.dx, 1000 + c.dy, 1, DIR_FORWARD};
    check_enemy_hit();
    EXPECT_EQ(enemy[20].alive, c.hit ? 0 : IN_PLAY);
    EXPECT_EQ(you_bullet.active, c.hit ? 0 : 1);
  }
}

TEST_F(Shot, OnlyTheLowerNumberedOfTwoIsRemoved) {
  enemy[8] = standing_enemy(1000, 1000);
  enemy[3] = standing_enemy(1004, 995);
  you_bullet = shot_rec{1006, 1005, 1, DIR_FORWARD};
  check_enemy_hit();
  EXPECT_EQ(enemy[3].alive, 0);
  EXPECT_EQ(enemy[8].alive, IN_PLAY);
  EXPECT_EQ(you_bullet.active, 0);
}

TEST_F(Shot, PassesDoorsAndTheExitToTheWallBehind) {
  const int row = 19;  // the shot's row: y 306
  cell(27, row) = T_DOOR1;
  cell(28, row) = T_EXIT;
  cell(29, row) = T_TURRET_L;
  cell(30, row) = T_KEY3;
  cell(31, row) = T_SPIKE;
  cell(33, row) = T_WALL4;
  cell(34, row) = T_WALL1;
  you_shoot();
  for (int f = 0; f < 100 && you_bullet.active != 0; f++) move_bullets();
  EXPECT_EQ(you_bullet.active, 0);
  EXPECT_EQ(cell_of(you_bullet.x), 33);
  // Left, into a negative code.
  SetUp();
  you.facing = FACING_LEFT;
  cell(22, row) = T_DOOR3;
  cell(21, row) = -7;
  you_shoot();
  for (int f = 0; f < 100 && you_bullet.active != 0; f++) move_bullets();
  EXPECT_EQ(you_bullet.active, 0);
  EXPECT_EQ(cell_of(you_bullet.x), 21);
}

// A shot ends where it leaves the grid, and the player can fire again (M4).
TEST_F(Shot, LeavingTheGridEnds) {
  const struct {
    int32_t x, y, dir;
  } cases[] = {
      {MAP_PIXELS_W - 2, 306, DIR_FORWARD},
      {1, 306, DIR_BACK},
      {400, -10, DIR_FORWARD},
      {400, MAP_PIXELS_H + 3, DIR_BACK},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    you_bullet = shot_rec{c.x, c.y, 1, c.dir};
    move_bullets();
    EXPECT_EQ(you_bullet.active, 0);
  }
  you_bullet = shot_rec{MAP_PIXELS_W - 3, 306, 1, DIR_FORWARD};
  move_bullets();
  EXPECT_EQ(you_bullet.active, 1);
  // Once it has ended the player can fire again.
  you_bullet.active = 0;
  you_shoot();
  EXPECT_EQ(you_bullet.active, 1);
}

TEST_F(Shot, FromAFarOutPlayerWraps) {
  you.y = INT32_MAX - 2;
  you_shoot();
  EXPECT_EQ(you_bullet.y, INT32_MIN + 3);
  move_bullets();
  EXPECT_EQ(you_bullet.active, 0);
}

}  // namespace
