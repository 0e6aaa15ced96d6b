// Drawing the spikes, enemies, bullets and the shot into the frame.
#include <climits>

#include "support.h"

namespace {

constexpr int PAPER = 7;  // the frame's colour before the sprites; no test image uses it
constexpr int MARK = 99;  // the top-left pixel of every test image

class HazardSprites : public testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    empty_spikes();
    setup_drawing();
    clear_to_color(buff, PAPER);
  }
  static int at(int x, int y) { return getpixel(buff, x, y); }
  static int fill(int obj) { return 100 + obj; }
  static int painted() {
    int n = 0;
    for (int y = 0; y < buff->h; y++)
      for (int x = 0; x < buff->w; x++) n += at(x, y) != PAPER;
    return n;
  }
};

TEST_F(HazardSprites, SpikeShowsItsTopRowsOnTheBottomOfItsTile) {
  // World (104, 64) with the view at (20, 30): the tile's top-left at frame (84, 34).
  const int sx = 84, sy = 34;
  spike[0] = spike_rec{104, 64, 0, SPIKE_SINKING};
  draw_spikes(20, 30);
  EXPECT_EQ(at(sx, sy), MARK);
  EXPECT_EQ(at(sx + 1, sy + 1), fill(OBJ_SPIKE));
  EXPECT_EQ(at(sx + 6, sy + 14), fill(OBJ_SPIKE));
  EXPECT_EQ(at(sx + 7, sy + 15), PAPER);  // the masked border
  EXPECT_EQ(at(sx - 1, sy + 5), PAPER);
  EXPECT_EQ(at(sx + 8, sy + 5), PAPER);

  SetUp();
  spike[0] = spike_rec{104, 64, 8, SPIKE_SINKING};
  draw_spikes(20, 30);
  EXPECT_EQ(at(sx, sy + 7), PAPER);
  EXPECT_EQ(at(sx + 1, sy + 7), PAPER);
  EXPECT_EQ(at(sx, sy + 8), MARK);
  EXPECT_EQ(at(sx + 1, sy + 9), fill(OBJ_SPIKE));
  // Image row 7 lands on the tile's last row; the image's bottom border is cut off.
  EXPECT_EQ(at(sx + 1, sy + 15), fill(OBJ_SPIKE));
  EXPECT_EQ(at(sx + 1, sy + 16), PAPER);

  for (int32_t h : {16, 40, -1}) {
    SetUp();
    spike[0] = spike_rec{104, 64, h, SPIKE_RISING};
    draw_spikes(20, 30);
    EXPECT_EQ(painted(), 0) << h;
  }
}

TEST_F(HazardSprites, HigherSlotsAndIndicesDrawOver) {
  enemy[0] = enemy_rec{};
  enemy[0].alive = IN_PLAY;
  enemy[0].kind = 1;
  enemy[0].x = enemy[0].y = 50;
  enemy[5] = enemy[0];
  enemy[5].kind = 3;
  draw_enemies(0, 0);
  EXPECT_EQ(at(55, 55), fill(OBJ_ENEMY3));
}

struct facing_case {
  const char *what;
  int32_t move, dir, kind;
  int mark_x;  // where the image's top-left mark lands, -1 when nothing is drawn
};

TEST_F(HazardSprites, EnemyFacing) {
  const facing_case cases[] = {
      {"horizontal, right", MOVE_HORIZONTAL, 1, 1, 0},
      {"horizontal, left: mirrored", MOVE_HORIZONTAL, 0, 2, 15},
      {"horizontal, another dir: not drawn", MOVE_HORIZONTAL, 4, 1, -1},
      {"vertical, dir 0: unflipped", MOVE_VERTICAL, 0, 3, 0},
      {"vertical, dir 1", MOVE_VERTICAL, 1, 1, 0},
      {"standing, dir 0: unflipped", 0, 0, 2, 0},
      {"standing, another dir", 9, 7, 3, 0},
      {"kind 4: not drawn", MOVE_HORIZONTAL, 1, 4, -1},
      {"kind 0: not drawn", MOVE_VERTICAL, 1, 0, -1},
  };
  for (const facing_case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    enemy[9] = enemy_rec{};
    enemy[9].alive = IN_PLAY;
    enemy[9].move = c.move;
    enemy[9].dir = c.dir;
    enemy[9].kind = c.kind;
    enemy[9].x = 300;
    enemy[9].y = 200;
    // Frame position (100, 40).
    draw_enemies(200, 160);
    if (c.mark_x < 0) {
      EXPECT_EQ(painted(), 0);
      continue;
    }
    EXPECT_EQ(at(100 + c.mark_x, 40), MARK);
    EXPECT_EQ(at(107, 48), fill(OBJ_ENEMY1 + c.kind - 1));
    EXPECT_EQ(painted(), 14 * 14 + 1);
  }
}

TEST_F(HazardSprites, OnlyEnemiesInPlayAreDrawn) {
  for (int32_t alive : {0, 2}) {
    enemy[0] = enemy_rec{};
    enemy[0].alive = alive;
    enemy[0].kind = 1;
    enemy[0].x = enemy[0].y = 20;
    draw_enemies(0, 0);
    EXPECT_EQ(painted(), 0) << alive;
  }
}

// Screen positions of enemies far out are computed without overflow (M6).
TEST_F(HazardSprites, EnemiesAtTheFrameEdgesAndFarOut) {
  const struct {
    const char *what;
    int32_t x, y;
    int view_x, view_y;
    int painted;
  } cases[] = {
      {"half off the left: seven inner columns", -8, 50, 0, 0, 7 * 14},
      {"only its first column, the mark, on the right", 319, 50, 0, 0, 1},
      {"just off the right", 320, 50, 0, 0, 0},
      {"just off the top", 50, -16, 0, 0, 0},
      {"at the top of the range", INT32_MAX, INT32_MAX, 0, 0, 0},
      {"at the bottom of the range", INT32_MIN, INT32_MIN, 0, 0, 0},
      {"at the top, seen from the bottom", INT32_MAX, 0, INT32_MIN, 0, 0},
      {"at the bottom of the range, seen from there", INT32_MIN + 5, INT32_MIN + 6, INT32_MIN, INT32_MIN,
       14 * 14 + 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    enemy[0] = enemy_rec{};
    enemy[0].alive = IN_PLAY;
    enemy[0].kind = 1;
    enemy[0].move = MOVE_HORIZONTAL;
    enemy[0].dir = 1;
    enemy[0].x = c.x;
    enemy[0].y = c.y;
    draw_enemies(c.view_x, c.view_y);
    EXPECT_EQ(painted(), c.painted);
  }
  // The last case, at frame (5, 6).
  EXPECT_EQ(at(5, 6), MARK);
}

TEST_F(HazardSprites, BulletsInFlightDrawWhole) {
  bullet[0] = bullet_rec{110, 70, IN_PLAY, DIR_FORWARD};
  bullet[1] = bullet_rec{150, 70, 2, DIR_FORWARD};
  bullet[2] = bullet_rec{150, 90, 0, DIR_BACK};
  draw_bullets(100, 50);
  EXPECT_EQ(at(10, 20), MARK);
  EXPECT_EQ(at(11, 21), fill(OBJ_BULLET));
  EXPECT_EQ(at(12, 22), fill(OBJ_BULLET));
  // A 4 x 4 image: the mark and the 2 x 2 inside show.
  EXPECT_EQ(painted(), 5);
}

TEST_F(HazardSprites, ShotTrailsThreePixelsBehindItsPoint) {
  const struct {
    int32_t dir, active;
    int first, last;  // frame columns painted on row 40; first > last when none
    int head;         // the column of the shot's point, white at the front of the trail
  } cases[] = {
      {DIR_FORWARD, 1, 48, 50, 50}, {DIR_BACK, 1, 50, 52, 50}, {DIR_FORWARD, 5, 48, 50, 50}, {3, 1, 1, 0, -1},
      {DIR_FORWARD, 0, 1, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << c.dir << " active " << c.active);
    SetUp();
    you_bullet = shot_rec{250, 140, c.active, c.dir};
    draw_shot(200, 100);
    for (int x = c.first; x <= c.last; x++) EXPECT_EQ(at(x, 40), x == c.head ? COL_SHOT_HEAD : COL_SHOT) << x;
    EXPECT_EQ(painted(), c.last - c.first + 1);
  }
  // Partly off the left edge.
  SetUp();
  you_bullet = shot_rec{1, 40, 1, DIR_FORWARD};
  draw_shot(0, 0);
  EXPECT_EQ(painted(), 2);
}

// The shipped datafile's enemies, with their real shapes, and the test images: each kind and facing
// drawn anywhere on the frame, clipped at every edge, gives the pixels of the image drawn masked, or
// mirrored for facing left.
TEST_F(HazardSprites, EnemiesDrawAsTheirImagesMaskedOrMirrored) {
  DATAFILE *shipped = game_data();
  DATAFILE *test_images = data;
  const int places[][2] = {{100, 40}, {-8, 50}, {312, 60}, {50, -5}, {70, 195}, {-15, -15}, {319, 199}};
  BITMAP *want = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  for (DATAFILE *d : {shipped, test_images}) {
    data = d;
    for (int kind = 1; kind <= 3; kind++)
      for (int facing : {FACING_RIGHT, FACING_LEFT}) {
        clear_to_color(buff, PAPER);
        clear_to_color(want, PAPER);
        BITMAP *image = (BITMAP *)data[OBJ_ENEMY1 + kind - 1].dat;
        for (auto &p : places) {
          draw_enemy(buff, kind, facing, p[0], p[1]);
          if (facing == FACING_RIGHT)
            masked_blit(image, want, 0, 0, p[0], p[1], IMAGE_PX, IMAGE_PX);
          else
            draw_sprite_h_flip(want, image, p[0], p[1]);
        }
        int wrong = 0;
        for (int y = 0; y < SCREEN_H_PX; y++)
          for (int x = 0; x < SCREEN_W_PX; x++) wrong += at(x, y) != getpixel(want, x, y);
        EXPECT_EQ(wrong, 0) << (d == shipped ? "shipped" : "test") << " images, kind " << kind << ", facing "
                            << facing;
      }
  }
  data = test_images;
  destroy_bitmap(want);
}

}  // namespace
