// Enemy patrols, removal from play, and enemies placed at the ends of the 32-bit range.
#include <climits>
#include <vector>

#include "support.h"

namespace {

// Drives enemy movement, contact and removal by writing the global enemy, you and you_bullet
// records directly and reading them back after a step. One call of move_enemies stands for one
// frame, and check_enemy_hit then settles contact and shots for the positions it finds. The
// fixture starts from a fresh run with the player parked at (800, 800), so a test that wants
// contact has to bring an enemy there or move the player itself.
class Enemies : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
    // The player well away from every enemy of these tests.
    you.x = 800;
    you.y = 800;
    you.health = START_HEALTH;
  }
};

// Fields not set here are zero, including both turn points of the other axis. A move other than
// MOVE_VERTICAL takes the x branch, so for a standing enemy pos is its x, and y stays 40 unless
// the caller overwrites it.
enemy_rec patroller(int32_t move, int32_t pos, int32_t dir, int32_t turn1, int32_t turn2) {
  enemy_rec e{};
  e.alive = IN_PLAY;
  e.kind = 1;
  e.move = move;
  e.dir = dir;
  e.x = e.y = 40;
  if (move == MOVE_VERTICAL) {
    e.y = pos;
    e.y_turn1 = turn1;
    e.y_turn2 = turn2;
  } else {
    e.x = pos;
    e.x_turn1 = turn1;
    e.x_turn2 = turn2;
  }
  return e;
}

struct patrol_case {
  const char *what;
  enemy_rec start;
  std::vector<int32_t> path;  // x of a horizontal patroller, y of a vertical one, after each frame
};

// Patrols between their turn points; a dir other than 0 or 1 stands still until it stands on a turn
// point (Q8).
TEST_F(Enemies, PatrolsFollowTheirTurnPoints) {
  // The turn is checked after the step and costs no frame: from 5 towards 8 the path is 6, 7, 8,
  // then 7. So a forward start on turn point 2 goes on to 3 instead of turning at once. With dir 7
  // on turn point 8 the first frame moves nothing but still finds the turn point and sets dir to
  // 0, and the next frame gives 7.
  const patrol_case cases[] = {
      {"between the turn points, one frame on each",
       patroller(MOVE_HORIZONTAL, 5, DIR_FORWARD, 2, 8),
       {6, 7, 8, 7, 6, 5, 4, 3, 2, 3, 4, 5, 6, 7, 8, 7}},
      {"turn points in either order",
       patroller(MOVE_HORIZONTAL, 5, DIR_FORWARD, 8, 2),
       {6, 7, 8, 7, 6, 5, 4, 3, 2, 3}},
      {"starting on a turn point steps off it",
       patroller(MOVE_HORIZONTAL, 2, DIR_FORWARD, 2, 5),
       {3, 4, 5, 4, 3, 2, 3}},
      {"starting on a turn point heading away",
       patroller(MOVE_HORIZONTAL, 2, DIR_BACK, 2, 5),
       {1, 0, -1, -2, -3}},
      {"equal turn points turn once",
       patroller(MOVE_HORIZONTAL, 3, DIR_FORWARD, 5, 5),
       {4, 5, 4, 3, 2, 1, 0, -1}},
      {"vertical patrol", patroller(MOVE_VERTICAL, 10, DIR_FORWARD, 9, 12), {11, 12, 11, 10, 9, 10}},
      {"another dir stands still", patroller(MOVE_HORIZONTAL, 4, 7, 2, 8), {4, 4, 4}},
      {"another dir on a turn point turns to 0", patroller(MOVE_HORIZONTAL, 8, 7, 2, 8), {8, 7, 6, 5}},
      {"dir -1 on a turn point", patroller(MOVE_VERTICAL, 2, -1, 2, 8), {2, 1, 0}},
  };
  for (const patrol_case &c : cases) {
    SCOPED_TRACE(c.what);
    enemy[3] = c.start;
    std::vector<int32_t> path;
    for (size_t f = 0; f < c.path.size(); f++) {
      move_enemies();
      path.push_back(c.start.move == MOVE_VERTICAL ? enemy[3].y : enemy[3].x);
    }
    EXPECT_EQ(path, c.path);
    // The other axis never moves.
    if (c.start.move == MOVE_VERTICAL)
      EXPECT_EQ(enemy[3].x, c.start.x);
    else
      EXPECT_EQ(enemy[3].y, c.start.y);
  }
}

TEST_F(Enemies, OneCycleTakesTwiceTheDistance) {
  enemy[0] = patroller(MOVE_HORIZONTAL, 30, DIR_BACK, 10, 30);
  int on_first = 0, on_second = 0;
  // The turn points are 20 apart, so 20 frames reach 10 and 20 more return to 30. Positions are
  // counted after the move, which leaves out the start on 30, and the turn in the last frame
  // restores DIR_BACK.
  for (int f = 0; f < 2 * 20; f++) {
    move_enemies();
    on_first += enemy[0].x == 10;
    on_second += enemy[0].x == 30;
  }
  EXPECT_EQ(on_first, 1);
  EXPECT_EQ(on_second, 1);
  EXPECT_EQ(enemy[0].x, 30);
  EXPECT_EQ(enemy[0].dir, DIR_BACK);
}

TEST_F(Enemies, WalkingAwayFromBothTurnPointsGoesOnForEver) {
  enemy[0] = patroller(MOVE_HORIZONTAL, 100, DIR_FORWARD, 10, 50);
  enemy[1] = patroller(MOVE_VERTICAL, 100, DIR_BACK, 150, 200);
  // A turn needs the position to equal a turn point; being beyond one is not enough. The enemies
  // therefore end at 100 + 5000 and 100 - 5000, and the grid's edge does not hold them either.
  for (int f = 0; f < 5000; f++) move_enemies();
  EXPECT_EQ(enemy[0].x, 5100);
  EXPECT_EQ(enemy[0].dir, DIR_FORWARD);
  EXPECT_EQ(enemy[1].y, -4900);
  EXPECT_EQ(enemy[1].dir, DIR_BACK);
}

TEST_F(Enemies, OnlyAliveExactlyOneTakesPart) {
  for (int32_t alive : {0, 2, -1}) {
    SCOPED_TRACE(alive);
    enemy[7] = patroller(MOVE_HORIZONTAL, 800, DIR_FORWARD, 0, 2000);
    enemy[7].y = 800;
    enemy[7].alive = alive;
    // The enemy stands on the player and the shot is 5 right of and 5 below its position, inside
    // the hit box. An enemy taking part would step to 801, hurt the player and use up the shot.
    you_bullet = shot_rec{805, 805, 1, DIR_FORWARD};
    move_enemies();
    check_enemy_hit();
    EXPECT_EQ(enemy[7].x, 800);
    EXPECT_EQ(you.health, START_HEALTH);
    EXPECT_EQ(you.hurt_time, 0);
    EXPECT_EQ(you_bullet.active, 1);
  }
}

TEST_F(Enemies, StandingEnemiesDoNotMove) {
  for (int32_t move : {0, 3, -2}) {
    // Turn point 61 is one step ahead, so a stray forward step would show in x and in dir.
    enemy[0] = patroller(move, 60, DIR_FORWARD, 61, 59);
    enemy[0].y = 70;
    move_enemies();
    EXPECT_EQ(enemy[0].x, 60);
    EXPECT_EQ(enemy[0].y, 70);
    EXPECT_EQ(enemy[0].dir, DIR_FORWARD);
  }
}

TEST_F(Enemies, ClearedRecordKeepsOnlyItsFileWords) {
  int32_t *words = reinterpret_cast<int32_t *>(&enemy[12]);
  // A distinct number in each word tells kept words from written ones: word 2 still holds 102
  // afterwards, while word 3 has become -1. This relies on the record being sixteen 32-bit words.
  for (int w = 0; w < 16; w++) words[w] = 100 + w;
  clear_enemy(12);
  // x, y, move, x_turn1, x_turn2, y_turn1, y_turn2, reserved1..5, alive, kind, dir, reserved6
  const int32_t after[16] = {-1, -1, 102, -1, 104, 105, 106, -1, -1, -1, -1, 111, 0, 0, 1, 115};
  for (int w = 0; w < 16; w++) EXPECT_EQ(words[w], after[w]) << "word " << w;
  // The neighbouring records keep the zero of the fresh run, so the clearing stays within record
  // 12.
  EXPECT_EQ(enemy[11].x, 0);
  EXPECT_EQ(enemy[13].x, 0);
}

TEST_F(Enemies, ClearedEnemyIsNeitherMovedNorHarmfulNorShot) {
  enemy[0] = patroller(MOVE_HORIZONTAL, 800, DIR_FORWARD, 0, 2000);
  enemy[0].y = 800;
  // Clearing keeps move and sets dir to 1, so the record still describes a forward patroller.
  clear_enemy(0);
  // Put the cleared enemy back on the player: alive 0 alone keeps it out of play.
  enemy[0].x = enemy[0].y = 800;
  you_bullet = shot_rec{801, 801, 1, DIR_FORWARD};
  move_enemies();
  check_enemy_hit();
  EXPECT_EQ(enemy[0].x, 800);
  EXPECT_EQ(you.hurt_time, 0);
  EXPECT_EQ(you_bullet.active, 1);
}

// Enemy movement wraps at the ends of the 32-bit range (M6).
TEST_F(Enemies, PatrolsWrapAtTheEndsOfTheRange) {
  struct wrap_case {
    const char *what;
    enemy_rec start;
    int32_t pos_after, dir_after;
  } cases[] = {
      {"right past the top", patroller(MOVE_HORIZONTAL, INT32_MAX, DIR_FORWARD, 0, 1), INT32_MIN,
       DIR_FORWARD},
      {"left past the bottom", patroller(MOVE_HORIZONTAL, INT32_MIN, DIR_BACK, 0, 1), INT32_MAX, DIR_BACK},
      {"down past the top", patroller(MOVE_VERTICAL, INT32_MAX, DIR_FORWARD, 0, 1), INT32_MIN, DIR_FORWARD},
      {"turn point met after the wrap", patroller(MOVE_HORIZONTAL, INT32_MAX, DIR_FORWARD, 5, INT32_MIN),
       INT32_MIN, DIR_BACK},
      {"turn point at the top", patroller(MOVE_VERTICAL, INT32_MAX - 1, DIR_FORWARD, INT32_MAX, 5), INT32_MAX,
       DIR_BACK},
      {"turn point at the bottom", patroller(MOVE_HORIZONTAL, INT32_MIN + 1, DIR_BACK, INT32_MIN, INT32_MIN),
       INT32_MIN, DIR_FORWARD},
  };
  // Signed overflow is undefined in C++, so these cases pin a defined result: INT32_MAX plus one
  // step is INT32_MIN. The turn points are compared with the wrapped position, which is why
  // INT32_MIN as a turn point turns the enemy in that same frame.
  for (const wrap_case &c : cases) {
    SCOPED_TRACE(c.what);
    enemy[0] = c.start;
    move_enemies();
    EXPECT_EQ(c.start.move == MOVE_VERTICAL ? enemy[0].y : enemy[0].x, c.pos_after);
    EXPECT_EQ(enemy[0].dir, c.dir_after);
  }
}

// Contact and shot boxes of enemies far out are computed without overflow (M6).
TEST_F(Enemies, FarOutEnemiesHurtAndAreShotWithoutOverflow) {
  struct far_case {
    int32_t ex, ey, px, py;
    bool hurts;
  } cases[] = {
      {INT32_MAX, INT32_MAX, INT32_MAX - 9, INT32_MAX - 14, true},
      {INT32_MAX - 9, INT32_MAX - 14, INT32_MAX, INT32_MAX, true},
      {INT32_MIN, INT32_MIN, INT32_MIN + 9, INT32_MIN + 14, true},
      {INT32_MIN, 0, INT32_MIN + 10, 0, false},
      // No wrap across the range: the two ends are far apart.
      {INT32_MAX, 0, INT32_MIN, 0, false},
      {INT32_MIN, 0, INT32_MAX, 0, false},
      {0, INT32_MAX, 0, INT32_MIN, false},
  };
  // Contact reaches 9 columns and 14 rows either way; 10 columns apart is a miss. A difference
  // wrapped to 32 bits would make INT32_MIN less INT32_MAX equal 1 and report contact between the
  // two ends.
  for (const far_case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ex << "," << c.ey << " player " << c.px << "," << c.py);
    // Without a new run, hurt_time set by one case would carry over into the next.
    fresh_run();
    empty_spikes();
    enemy[0] = patroller(0, c.ex, DIR_FORWARD, 0, 0);
    enemy[0].y = c.ey;
    you.x = c.px;
    you.y = c.py;
    check_enemy_hit();
    EXPECT_EQ(you.hurt_time, c.hurts ? HURT_TIME : 0);
  }
  struct shot_case {
    int32_t ex, ey, sx, sy;
    bool hit;
  } shots[] = {
      {INT32_MAX - 9, INT32_MAX - 14, INT32_MAX, INT32_MAX, true},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, true},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, true},
      {INT32_MAX, 0, INT32_MIN, 0, false},
      {INT32_MIN, 0, INT32_MIN + 10, 0, false},
  };
  for (const shot_case &c : shots) {
    SCOPED_TRACE(testing::Message() << "shot at " << c.sx << "," << c.sy);
    fresh_run();
    empty_spikes();
    // The player is kept away so that contact plays no part in the shot cases.
    you.x = you.y = 800;
    enemy[0] = patroller(0, c.ex, DIR_FORWARD, 0, 0);
    enemy[0].y = c.ey;
    you_bullet = shot_rec{c.sx, c.sy, 1, DIR_FORWARD};
    check_enemy_hit();
    EXPECT_EQ(enemy[0].alive, c.hit ? 0 : IN_PLAY);
    EXPECT_EQ(you_bullet.active, c.hit ? 0 : 1);
  }
}

}  // namespace
