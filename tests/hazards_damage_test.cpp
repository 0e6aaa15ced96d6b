// Contact damage from enemies and spikes, one point a frame, and the spell of invulnerability.
#include "support.h"

namespace {

class Damage : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
    you.x = 400;
    you.y = 300;
    you.health = START_HEALTH;
  }
};

// Play begun with the player standing on a floor where the fixture put it, so that the game's own frame
// rules can run for a while without it falling away.
rules_play standing_play() {
  lay_wall_row(20);
  you.y = 20 * TILE - PLAYER_H;
  rules_play play;
  play.begin();
  return play;
}

TEST_F(Damage, TwoEnemiesAndASpikeTakeOnePoint) {
  enemy[4] = standing_enemy(you.x + 3, you.y);
  enemy[200] = standing_enemy(you.x - 3, you.y + 2);
  spike[10] = spike_rec{you.x + 2, you.y, 0, SPIKE_SINKING};
  check_enemy_hit();
  EXPECT_EQ(you.health, START_HEALTH - 1);
  EXPECT_EQ(you.hurt_time, HURT_TIME);
}

TEST_F(Damage, EnemyContactBox) {
  const struct {
    int dx, dy;
    bool hurts;
  } cases[] = {
      {9, 0, true},    {10, 0, false},  {-9, 0, true},     {-10, 0, false}, {0, 14, true},
      {0, 15, false},  {0, -14, true},  {0, -15, false},   {9, 14, true},   {-9, -14, true},
      {10, 14, false}, {15, 15, false}, {-15, -15, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    SetUp();
    // dx, dy: the enemy's position less the player's.
    enemy[0] = standing_enemy(you.x + c.dx, you.y + c.dy);
    check_enemy_hit();
    EXPECT_EQ(you.health, c.hurts ? START_HEALTH - 1 : START_HEALTH);
    EXPECT_EQ(you.hurt_time, c.hurts ? HURT_TIME : 0);
  }
}

TEST_F(Damage, KeptTouchingHurtsEveryTwoHundredFrames) {
  rules_play play = standing_play();
  enemy[0] = standing_enemy(you.x, you.y);
  spike[0] = spike_rec{you.x, you.y, 3, SPIKE_SINKING};
  std::vector<int> hit_frames;
  for (int f = 0; f <= 600; f++) {
    int before = you.health;
    play.frames(1);
    if (you.health != before) hit_frames.push_back(f);
    // Protected frames never put the counter back.
    if (f > 0 && f < 200) {
      EXPECT_EQ(you.hurt_time, HURT_TIME - f);
    }
  }
  EXPECT_EQ(hit_frames, (std::vector<int>{0, 200, 400, 600}));
  EXPECT_EQ(you.health, START_HEALTH - 4);
}

TEST_F(Damage, ShotKillsWhileInvulnerable) {
  you.hurt_time = 50;
  enemy[0] = standing_enemy(you.x, you.y);
  you_bullet = shot_rec{you.x + 2, you.y + 6, 1, DIR_FORWARD};
  check_enemy_hit();
  EXPECT_EQ(enemy[0].alive, 0);
  EXPECT_EQ(you_bullet.active, 0);
  EXPECT_EQ(you.health, START_HEALTH);
  EXPECT_EQ(you.hurt_time, 50);
}

TEST_F(Damage, EnemyShotInTheFrameStillHurts) {
  enemy[0] = standing_enemy(you.x + 5, you.y);
  you_bullet = shot_rec{you.x + 7, you.y + 6, 1, DIR_FORWARD};
  check_enemy_hit();
  EXPECT_EQ(enemy[0].alive, 0);
  EXPECT_EQ(you.health, START_HEALTH - 1);
  // Gone for good: the next frame it neither hurts nor is shot.
  you.hurt_time = 0;
  you_bullet.active = 1;
  check_enemy_hit();
  EXPECT_EQ(you.health, START_HEALTH - 1);
  EXPECT_EQ(you_bullet.active, 1);
}

// The harmful area of a spike of height h (0 to 15), with dx, dy the player's position less the spike's.
bool spike_area(int dx, int dy, int h) {
  if (dx >= 0 && dx <= 7) return dy >= -14 && dy <= h + 15;
  if (dx >= -9 && dx <= -2) return (dy >= -14 && dy <= h - 14) || (dy >= 0 && dy <= h + 15);
  if (dx == -1) return dy >= -14 && dy <= h - 14;
  return false;
}

// Only spike slot 0 is filled; the fixture has emptied the others.
bool spike_hurts_at(int dx, int dy, int h) {
  you.hurt_time = 0;
  spike[0] = spike_rec{500 + 4, 320, h, SPIKE_SINKING};
  you.x = 504 + dx;
  you.y = 320 + dy;
  check_enemy_hit();
  return you.hurt_time == HURT_TIME;
}

TEST_F(Damage, SpikeAreaOverTheWholeRange) {
  for (int h = 0; h <= 40; h++)
    for (int dx = -14; dx <= 12; dx++)
      for (int dy = -20; dy <= 35; dy++) {
        bool expected = h < 16 && spike_area(dx, dy, h);
        ASSERT_EQ(spike_hurts_at(dx, dy, h), expected) << "dx " << dx << " dy " << dy << " h " << h;
      }
}

// The five point tests against a spike, gaps included (Q9).
TEST_F(Damage, SpikeCases) {
  const struct {
    int dx, dy, h;
    bool hurts;
  } cases[] = {
      // On the same floor as the spike: the player's y is one more than the spike's.
      {-9, 1, 0, true},
      {-2, 1, 0, true},
      {0, 1, 0, true},
      {7, 1, 15, true},
      {-1, 1, 0, false},
      {-1, 1, 14, false},
      {-1, 1, 15, true},
      {-10, 1, 15, false},
      {8, 1, 15, false},
      // Far below, still touched by the top corners.
      {0, 15, 0, true},
      {-9, 15, 0, true},
      {0, 16, 0, false},
      {3, 30, 15, true},
      {3, 31, 15, false},
      // From above: the bottom edge.
      {-1, -14, 0, true},
      {-1, -15, 15, false},
      {3, -14, 0, true},
      {-5, -13, 0, false},
      {-5, -13, 1, true},
      // Sunk out of sight.
      {0, 1, 16, false},
      {0, 1, 40, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(spike_hurts_at(c.dx, c.dy, c.h), c.hurts) << "dx " << c.dx << " dy " << c.dy << " h " << c.h;
}

TEST_F(Damage, NoSpikeTestWhileInvulnerable) {
  spike[0] = spike_rec{you.x, you.y, 0, SPIKE_SINKING};
  you.hurt_time = 1;
  check_enemy_hit();
  EXPECT_EQ(you.health, START_HEALTH);
  EXPECT_EQ(you.hurt_time, 1);
}

}  // namespace

// Kept quirk: the kind only picks the picture. An enemy of a kind that has none is never drawn, yet it
// patrols and hurts as any other (Q13).
TEST_F(Damage, AnEnemyOfAKindWithoutAPictureStillMovesAndHurts) {
  for (int32_t kind : {0, ENEMY_KINDS + 1, INT32_MIN}) {
    SCOPED_TRACE(kind);
    SetUp();
    rules_play play = standing_play();
    enemy[3] = standing_enemy(you.x + 11, you.y, kind);
    enemy[3].move = MOVE_HORIZONTAL;
    enemy[3].dir = 0;
    enemy[3].x_turn1 = you.x - 50;
    play.frames(1);
    EXPECT_EQ(enemy[3].x, you.x + 10);
    EXPECT_EQ(you.health, START_HEALTH);
    play.frames(1);
    EXPECT_EQ(you.health, START_HEALTH - 1);
  }
}
