// What the player may ask to see over the game's own pictures: the level's time and the best run's ghost.
#include "render/overlay.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "datafile/datafile.h"
#include "player/player.h"
#include "render/draw.h"

overlay_rec overlay;

static constexpr int BAR_TEXT_Y = PLAY_H_PX + 1;
static constexpr int GLYPH_W = 8;  // the library's font is 8 pixels a character
static constexpr long MS_PER_S = 1000;
static constexpr long MS_PER_HUNDREDTH = 10;
// Below the winning screen's message and its hint, in its colours.
static constexpr int WIN_TIME_Y = 140;
static constexpr int WIN_BEST_Y = 152;
static constexpr int WIN_PAR_Y = 164;
static constexpr const char *REPLAY_MARK = "REPLAY";
static constexpr int MARK_X = 2;
static constexpr int MARK_Y = 2;

std::string time_text(long play_frames) {
  long ms = play_frames * TIME_MS_PER_FRAME;
  char text[32];
  std::snprintf(text, sizeof(text), "%ld.%02ld", ms / MS_PER_S, ms % MS_PER_S / MS_PER_HUNDREDTH);
  return text;
}

// At the bar's right end, which the health, the keys and the ammunition never reach.
void draw_timer() {
  std::string text = time_text(overlay.play_frames);
  int x = SCREEN_W_PX - (int)text.size() * GLYPH_W;
  textout_ex(buff, font, text.c_str(), x, BAR_TEXT_Y, COL_STATUS_TEXT, COL_BLACK);
}

bool ghost_track::add(long count, int64_t dx, int64_t dy, int32_t facing, int32_t anim_frame) {
  if (count < 1 || dx < -(int64_t)UINT32_MAX || dx > (int64_t)UINT32_MAX || dy < -(int64_t)UINT32_MAX ||
      dy > (int64_t)UINT32_MAX)
    return false;
  // The figure moves in a straight line over the run: its first and last places bound all of them.
  int64_t x = last_x_ + dx, y = last_y_ + dy, end_x = last_x_ + dx * count, end_y = last_y_ + dy * count;
  for (int64_t v : {x, y, end_x, end_y})
    if (v < INT32_MIN || v > INT32_MAX) return false;
  runs_.push_back({frames_ + 1, count, (int32_t)x, (int32_t)y, dx, dy, facing, anim_frame});
  frames_ += count;
  last_x_ = (int32_t)end_x;
  last_y_ = (int32_t)end_y;
  return true;
}

void ghost_track::push(const ghost_rec &g) {
  int64_t dx = (int64_t)g.x - last_x_, dy = (int64_t)g.y - last_y_;
  if (!runs_.empty()) {
    ghost_run &last = runs_.back();
    if (last.dx == dx && last.dy == dy && last.facing == g.facing && last.anim_frame == g.anim_frame) {
      last.count++;
      frames_++;
      last_x_ = g.x;
      last_y_ = g.y;
      return;
    }
  }
  add(1, dx, dy, g.facing, g.anim_frame);
}

bool ghost_track::at(long frame, ghost_rec &g) const {
  if (frame < 1 || frame > frames_) return false;
  auto after = std::upper_bound(runs_.begin(), runs_.end(), frame,
                                [](long f, const ghost_run &run) { return f < run.first; });
  const ghost_run &run = *(after - 1);
  long k = frame - run.first;
  g = {(int32_t)(run.x + run.dx * k), (int32_t)(run.y + run.dy * k), run.facing, run.anim_frame};
  return true;
}

// Every other pixel of the player's picture, and only where the frame shows the open background: the
// ghost lies under the player and the hazards, which are drawn after it, and never over a tile such as
// a key, a door or a wall.
void draw_ghost(int view_x, int view_y) {
  ghost_rec g;
  if (overlay.ghost == nullptr || !overlay.ghost->at(overlay.play_frames, g)) return;
  BITMAP *image;
  if (g.anim_frame == 0)
    image = (BITMAP *)data[OBJ_PLAYER1].dat;
  else if (g.anim_frame == 1)
    image = (BITMAP *)data[OBJ_PLAYER2].dat;
  else
    return;
  long left = (long)g.x - view_x, top = (long)g.y - view_y;
  for (int r = 0; r < image->h; r++) {
    long y = top + r;
    if (y < 0 || y >= PLAY_H_PX) continue;
    for (int c = 0; c < image->w; c++) {
      long x = left + c;
      if (x < 0 || x >= SCREEN_W_PX || (x + y) % 2 != 0) continue;
      int from = g.facing == FACING_LEFT ? image->w - 1 - c : c;
      int colour = image->line[r][from];
      if (colour != COL_BLACK && buff->line[y][x] == COL_BACKGROUND) buff->line[y][x] = (uint8_t)colour;
    }
  }
}

void draw_win_times(const win_times_rec &times) {
  std::string time = "TIME " + time_text(times.play_frames);
  textout_centre_ex(buff, font, time.c_str(), SCREEN_W_PX / 2, WIN_TIME_Y, COL_BACKGROUND, COL_BLACK);
  std::string best;
  long best_frames = times.new_best ? times.play_frames : times.best_frames;
  if (times.new_best)
    best = "NEW BEST TIME";
  else if (times.best_frames >= 0)
    best = "BEST " + time_text(times.best_frames);
  if (!best.empty()) {
    if (times.assisted) best += " (ASSISTED)";
    if (times.par_frames >= 0 && best_frames < times.par_frames) best += " UNDER PAR";
    textout_centre_ex(buff, font, best.c_str(), SCREEN_W_PX / 2, WIN_BEST_Y, COL_BACKGROUND, COL_BLACK);
  }
  if (times.par_frames < 0) return;
  std::string par = "PAR " + time_text(times.par_frames);
  textout_centre_ex(buff, font, par.c_str(), SCREEN_W_PX / 2, WIN_PAR_Y, COL_BACKGROUND, COL_BLACK);
}

void draw_replay_mark() {
  if (overlay.replay_mark) textout_ex(buff, font, REPLAY_MARK, MARK_X, MARK_Y, COL_STATUS_TEXT, COL_BLACK);
}
