// Drawing the play area: the cached tile layer, its scrolling, masked tiles and the player's sprite.
#include <cstring>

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

// The colours test_data() gives each object: a border of 0, a mark of 99 at (0, 0), 100 + index inside.
static int inside(int obj) { return 100 + obj; }

static void blank_player() {
  you.hurt_time = 0;
  you.screen_x = -100;  // off the frame
  you.screen_y = -100;
}

static bool same_play_area(BITMAP *a, BITMAP *b) {
  for (int y = 0; y < PLAY_H_PX; y++)
    for (int x = 0; x < SCREEN_W_PX; x++)
      if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
  return true;
}

TEST(Draw, TilesAtTheirPlaces) {
  fresh_run();
  setup_drawing();
  blank_player();
  cell(1, 1) = T_WALL1;
  cell(2, 1) = T_DOOR2;
  cell(3, 1) = T_KEY3;
  cell(3, 2) = T_WALL3;
  cell(4, 1) = T_WALL4;
  cell(5, 1) = T_TURRET_L;
  draw_all(0, PREV_NONE, 0, PREV_NONE, 0, 0);
  // An opaque wall shows its border of colour 0.
  EXPECT_EQ(getpixel(buff, 16, 16), 99);
  EXPECT_EQ(getpixel(buff, 17, 16), 0);
  EXPECT_EQ(getpixel(buff, 20, 20), inside(OBJ_WALL1));
  // A masked door lets the background through its border.
  EXPECT_EQ(getpixel(buff, 33, 16), COL_BACKGROUND);
  EXPECT_EQ(getpixel(buff, 40, 20), inside(OBJ_DOOR2));
  // A key hangs 4 pixels down; the wall drawn below it covers its lowest rows.
  EXPECT_EQ(getpixel(buff, 48, 16 + 4), 99);
  EXPECT_EQ(getpixel(buff, 50, 16 + 3), COL_BACKGROUND);
  EXPECT_EQ(getpixel(buff, 50, 16 + 15), inside(OBJ_KEY3));
  EXPECT_EQ(getpixel(buff, 50, 32), 0) << "the wall's border covers the key";
  EXPECT_EQ(getpixel(buff, 50, 34), inside(OBJ_WALL3));
  // The invisible wall shows nothing; the left turret is mirrored.
  EXPECT_EQ(getpixel(buff, 70, 20), COL_BACKGROUND);
  EXPECT_EQ(getpixel(buff, 80 + 15, 16), 99);
  EXPECT_EQ(getpixel(buff, 80, 16), COL_BACKGROUND);
  // The empty rest of the play area is background, and the frame reached the screen.
  EXPECT_EQ(getpixel(buff, 300, 150), COL_BACKGROUND);
  for (int y = 0; y < SCREEN_H_PX; y += 7)
    for (int x = 0; x < SCREEN_W_PX; x += 7) ASSERT_EQ(getpixel(screen, x, y), getpixel(buff, x, y));
}

TEST(Draw, LayerIsRebuiltOnlyWhenNeeded) {
  fresh_run();
  setup_drawing();
  blank_player();
  cell(2, 2) = T_WALL2;
  draw_all(0, PREV_NONE, 0, PREV_NONE, 0, 0);
  ASSERT_EQ(getpixel(buff, 40, 40), inside(OBJ_WALL2));
  // A change of the grid without redraw_flag and without a tile move is not seen.
  cell(2, 2) = T_EMPTY;
  draw_all(0, 0, 0, 0, 3, 0);
  EXPECT_EQ(getpixel(buff, 40 - 3, 40), inside(OBJ_WALL2));
  redraw_flag = 1;
  draw_all(0, 0, 0, 0, 3, 0);
  EXPECT_EQ(redraw_flag, 0);
  EXPECT_EQ(getpixel(buff, 40 - 3, 40), COL_BACKGROUND);
}

TEST(Draw, PixelOffsetSixteenShowsTheNextTile) {
  fresh_run();
  setup_drawing();
  blank_player();
  for (int i = 0; i < MAP_CELLS; i += 7) map[i] = T_WALL1 + (i / 7) % 3;
  BITMAP *first = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
  draw_all(10, PREV_NONE, 20, PREV_NONE, 16, 16);
  blit(buff, first, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
  draw_all(11, PREV_NONE, 21, PREV_NONE, 0, 0);
  EXPECT_TRUE(same_play_area(first, buff));
  // And at the far corner of the grid.
  draw_all(79, PREV_NONE, 87, PREV_NONE, 16, 16);
  blit(buff, first, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
  draw_all(80, PREV_NONE, 88, PREV_NONE, 0, 0);
  EXPECT_TRUE(same_play_area(first, buff));
  destroy_bitmap(first);
}

TEST(Draw, FirstFrameOfALevelShowsItsTiles) {
  // The last frame of one level and the first of the next have the same camera offsets.
  fresh_run();
  setup_drawing();
  cell(3, 10) = T_WALL1;
  you.x = 3 * TILE;
  you.y = 9 * TILE;
  camera_rec cam;
  begin_play(cam);
  play_frame(cam);
  ASSERT_EQ(getpixel(buff, 50, 165), inside(OBJ_WALL1));
  std::memset(map, 0, sizeof(map));
  cell(5, 10) = T_WALL2;
  you.y = 9 * TILE;
  begin_play(cam);
  play_frame(cam);
  EXPECT_EQ(getpixel(buff, 50, 165), COL_BACKGROUND);
  EXPECT_EQ(getpixel(buff, 85, 165), inside(OBJ_WALL2));
}

TEST(Draw, PlayerSpriteFacingFrameAndBlink) {
  fresh_run();
  setup_drawing();
  you.screen_x = 100;
  you.screen_y = 50;
  you.anim_frame = 0;
  you.facing = FACING_RIGHT;
  you.blink = BLINK_TIME;
  draw_all(0, PREV_NONE, 0, PREV_NONE, 0, 0);
  EXPECT_EQ(getpixel(buff, 100, 50), 99);
  EXPECT_EQ(getpixel(buff, 105, 55), inside(OBJ_PLAYER1));
  EXPECT_EQ(getpixel(buff, 100, 51), COL_BACKGROUND) << "the sprite is masked";
  you.facing = FACING_LEFT;
  you.anim_frame = 1;
  draw_all(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(getpixel(buff, 115, 50), 99) << "mirrored";
  EXPECT_EQ(getpixel(buff, 100, 50), COL_BACKGROUND);
  EXPECT_EQ(getpixel(buff, 105, 55), inside(OBJ_PLAYER2));
  // Values other than 0 and 1 draw nothing.
  you.facing = 2;
  draw_all(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(getpixel(buff, 105, 55), COL_BACKGROUND);

  // While hurt: hidden 16 frames, shown 15, following the blink counter.
  you.facing = FACING_RIGHT;
  you.hurt_time = HURT_TIME;
  you.blink = BLINK_TIME;
  int shown = 0, hidden = 0;
  for (int f = 0; f < 31; f++) {
    draw_all(0, 0, 0, 0, 0, 0);
    (getpixel(buff, 105, 55) == COL_BACKGROUND ? hidden : shown)++;
    if (f == 0) {
      EXPECT_EQ(you.blink, BLINK_TIME - 1);
    }
  }
  EXPECT_EQ(hidden, 16);
  EXPECT_EQ(shown, 15);
  EXPECT_EQ(you.blink, BLINK_TIME);
}

// The layer drawn cell by cell straight from the datafile, as the rules describe it.
static void reference_layer(BITMAP *layer, int cam_tile_x, int cam_tile_y) {
  clear_to_color(layer, COL_BACKGROUND);
  auto image = [](int obj) { return (BITMAP *)data[obj].dat; };
  for (int i = 0; i < LAYER_COLS; i++)
    for (int j = 0; j < LAYER_ROWS; j++) {
      int x = TILE * i, y = TILE * j;
      switch (map_cell(cam_tile_x - 1 + i, cam_tile_y - 1 + j)) {
        case T_WALL1: blit(image(OBJ_WALL1), layer, 0, 0, x, y, TILE, TILE); break;
        case T_WALL2: blit(image(OBJ_WALL2), layer, 0, 0, x, y, TILE, TILE); break;
        case T_WALL3: blit(image(OBJ_WALL3), layer, 0, 0, x, y, TILE, TILE); break;
        case T_EXIT: blit(image(OBJ_EXIT), layer, 0, 0, x, y, TILE, TILE); break;
        case T_TURRET_R: masked_blit(image(OBJ_TURRET), layer, 0, 0, x, y, TILE, TILE); break;
        case T_TURRET_L: draw_sprite_h_flip(layer, image(OBJ_TURRET), x, y); break;
        case T_KEY1: masked_blit(image(OBJ_KEY1), layer, 0, 0, x, y + 4, TILE, TILE); break;
        case T_KEY2: masked_blit(image(OBJ_KEY2), layer, 0, 0, x, y + 4, TILE, TILE); break;
        case T_KEY3: masked_blit(image(OBJ_KEY3), layer, 0, 0, x, y + 4, TILE, TILE); break;
        case T_DOOR1: masked_blit(image(OBJ_DOOR1), layer, 0, 0, x, y, TILE, TILE); break;
        case T_DOOR2: masked_blit(image(OBJ_DOOR2), layer, 0, 0, x, y, TILE, TILE); break;
        case T_DOOR3: masked_blit(image(OBJ_DOOR3), layer, 0, 0, x, y, TILE, TILE); break;
        case T_AMMO: masked_blit(image(OBJ_AMMO), layer, 0, 0, x, y, TILE, TILE); break;
        default: break;
      }
    }
}

TEST(Draw, LayerMatchesTheTilesDrawnOneByOne) {
  // Grids thick with keys over every other kind of cell, with both the test pictures and the game's.
  const int32_t codes[] = {T_EMPTY, T_WALL1, T_WALL2, T_WALL3, T_WALL4, T_EXIT,  T_TURRET_R, T_TURRET_L,
                           T_KEY1,  T_KEY2,  T_KEY3,  T_DOOR1, T_DOOR2, T_DOOR3, T_AMMO,     T_SPIKE};
  const int code_count = sizeof(codes) / sizeof(codes[0]);
  for (DATAFILE *pictures : {test_data(), game_data()}) {
    fresh_run();
    setup_drawing();
    data = pictures;
    std::srand(7);
    for (int i = 0; i < MAP_CELLS; i++)
      map[i] = std::rand() % 3 == 0 ? T_KEY1 + std::rand() % 3 : codes[std::rand() % code_count];
    BITMAP *expected = create_bitmap(LAYER_W_PX, LAYER_H_PX);
    for (int cam : {0, 7, 40}) {
      redraw_flag = 1;
      draw_all(cam, cam, cam, cam, 0, 0);
      reference_layer(expected, cam, cam);
      int differ = 0;
      for (int y = 0; y < LAYER_H_PX; y++)
        for (int x = 0; x < LAYER_W_PX; x++) differ += getpixel(buff2, x, y) != getpixel(expected, x, y);
      EXPECT_EQ(differ, 0) << "camera at tile " << cam;
    }
    destroy_bitmap(expected);
  }
}
