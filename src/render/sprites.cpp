// The hazard sprites: spikes, enemies, enemy bullets and the player's shot.
#include <allegro.h>

#include "datafile/datafile.h"
#include "hazards/hazards.h"
#include "player/player.h"
#include "render/draw.h"

static constexpr int SHOT_TRAIL = 2;  // the shot's line reaches two pixels behind its point

// A world position minus the view origin, when a w x h image there can reach the frame. Mended (M6):
// positions from a level file may be anywhere in the 32-bit range, so the difference is taken in 64
// bits and anything that cannot show is left out before it is narrowed to int.
static bool on_frame(int64_t x, int64_t y, int view_x, int view_y, int w, int h, int &sx, int &sy) {
  int64_t fx = x - view_x;
  int64_t fy = y - view_y;
  if (fx <= -w || fx >= buff->w || fy <= -h || fy >= buff->h) return false;
  sx = (int)fx;
  sy = (int)fy;
  return true;
}

// A masked copy tests every pixel, and a mirrored one costs several times that; a crowded view holds
// dozens of enemies. Each enemy image is therefore made once into run-length sprites, one mirrored,
// which copy only their runs of pixels: the same pixels as the image drawn masked or mirrored.
struct prepared_enemy {
  BITMAP *source;
  RLE_SPRITE *right;
  RLE_SPRITE *left;
};
static prepared_enemy prepared[ENEMY_KINDS];

static const prepared_enemy &prepare(int kind) {
  prepared_enemy &p = prepared[kind - 1];
  BITMAP *image = (BITMAP *)data[OBJ_ENEMY1 + kind - 1].dat;
  if (p.source == image) return p;
  if (p.right != nullptr) destroy_rle_sprite(p.right);
  if (p.left != nullptr) destroy_rle_sprite(p.left);
  BITMAP *shape = create_bitmap_ex(bitmap_color_depth(image), IMAGE_PX, IMAGE_PX);
  clear_to_color(shape, bitmap_mask_color(shape));
  masked_blit(image, shape, 0, 0, 0, 0, IMAGE_PX, IMAGE_PX);
  p.right = get_rle_sprite(shape);
  clear_to_color(shape, bitmap_mask_color(shape));
  draw_sprite_h_flip(shape, image, 0, 0);
  p.left = get_rle_sprite(shape);
  destroy_bitmap(shape);
  p.source = image;
  return p;
}

void draw_enemy(BITMAP *bmp, int kind, int facing, int x, int y) {
  // Kept quirk (Q13): an enemy of any other kind is never drawn, though it moves and hurts.
  if (kind < 1 || kind > ENEMY_KINDS) return;
  if (facing == FACING_RIGHT) draw_rle_sprite(bmp, prepare(kind).right, x, y);
  if (facing == FACING_LEFT) draw_rle_sprite(bmp, prepare(kind).left, x, y);
}

void draw_spikes(int view_x, int view_y) {
  BITMAP *image = (BITMAP *)data[OBJ_SPIKE].dat;
  for (const spike_rec &s : spike) {
    if (s.height < 0 || s.height >= SPIKE_HIDDEN) continue;
    int sx, sy;
    if (!on_frame(s.x, s.y, view_x, view_y, SPIKE_W, SPIKE_HIDDEN, sx, sy)) continue;
    // Only the top rows show, standing on the bottom of the spike's tile.
    masked_blit(image, buff, 0, 0, sx, sy + s.height, SPIKE_W, SPIKE_HIDDEN - s.height);
  }
}

void draw_enemies(int view_x, int view_y) {
  for (const enemy_rec &e : enemy) {
    if (e.alive != IN_PLAY) continue;
    int sx, sy;
    if (!on_frame(e.x, e.y, view_x, view_y, IMAGE_PX, IMAGE_PX, sx, sy)) continue;
    // Only a horizontal patroller turns to face its way.
    draw_enemy(buff, e.kind, e.move == MOVE_HORIZONTAL ? e.dir : FACING_RIGHT, sx, sy);
  }
}

void draw_bullets(int view_x, int view_y) {
  BITMAP *image = (BITMAP *)data[OBJ_BULLET].dat;
  for (const bullet_rec &b : bullet) {
    if (b.active != IN_PLAY) continue;
    int sx, sy;
    if (on_frame(b.x, b.y, view_x, view_y, image->w, image->h, sx, sy)) draw_sprite(buff, image, sx, sy);
  }
}

void draw_shot(int view_x, int view_y) {
  if (you_bullet.active == 0) return;
  int trail;
  if (you_bullet.dir == DIR_FORWARD)
    trail = -SHOT_TRAIL;
  else if (you_bullet.dir == DIR_BACK)
    trail = SHOT_TRAIL;
  else
    return;
  int sx, sy;
  // The trail reaches the frame from up to two pixels beyond either side.
  if (!on_frame((int64_t)you_bullet.x - SHOT_TRAIL, you_bullet.y, view_x, view_y, 2 * SHOT_TRAIL + 1, 1, sx,
                sy))
    return;
  sx += SHOT_TRAIL;
  line(buff, sx, sy, sx + trail, sy, COL_SHOT);
  putpixel(buff, sx, sy, COL_SHOT_HEAD);
}
