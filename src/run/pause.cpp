// Pausing play: the pause key or the window losing the focus stops the frame until the key is pressed again.
#include "run/pause.h"

#include <allegro.h>

#include <algorithm>
#include <string>

#include "input/input.h"
#include "player/player.h"
#include "render/render.h"

static bool paused;
static bool pause_was_held;
static bool offers_options = true;

void pause_card_offers_options(bool offers) { offers_options = offers; }

void pause_level_start() {
  paused = false;
  focus_lost = 0;
  // A pause key held from before the level counts as no press.
  pause_was_held = held(ACT_PAUSE);
}

std::string pause_hint(int pause_key) { return key_label(pause_key) + PAUSE_HINT_TAIL; }

// A black card with a gold frame in the middle of the frozen playfield, so the caption reads on any
// picture behind it; the status bar below stays as it was.
void draw_pause_caption(BITMAP *bmp, int pause_key) {
  std::string hint = pause_hint(pause_key);
  int line_h = text_height(font);
  int text_w = std::max(text_length(font, PAUSED_CAPTION), text_length(font, hint.c_str()));
  if (offers_options) text_w = std::max(text_w, text_length(font, PAUSE_OPTIONS_HINT));
  int inner = PAUSE_BORDER_PX + PAUSE_PADDING_PX;
  int lines = offers_options ? 3 : 2;
  int w = text_w + 2 * inner, h = lines * line_h + (lines - 1) * PAUSE_LINE_GAP_PX + 2 * inner;
  int x = (SCREEN_W_PX - w) / 2, y = (PLAY_H_PX - h) / 2;
  rectfill(bmp, x, y, x + w - 1, y + h - 1, COL_PAUSE_BORDER);
  rectfill(bmp, x + PAUSE_BORDER_PX, y + PAUSE_BORDER_PX, x + w - 1 - PAUSE_BORDER_PX,
           y + h - 1 - PAUSE_BORDER_PX, COL_BLACK);
  textout_centre_ex(bmp, font, PAUSED_CAPTION, SCREEN_W_PX / 2, y + inner, COL_PAUSE_TITLE, -1);
  textout_centre_ex(bmp, font, hint.c_str(), SCREEN_W_PX / 2, y + inner + line_h + PAUSE_LINE_GAP_PX,
                    COL_PAUSE_HINT, -1);
  if (offers_options)
    textout_centre_ex(bmp, font, PAUSE_OPTIONS_HINT, SCREEN_W_PX / 2,
                      y + inner + 2 * (line_h + PAUSE_LINE_GAP_PX), COL_PAUSE_HINT, -1);
}

static void draw_paused(int pause_key) {
  draw_pause_caption(buff, pause_key);
  show_frame();
}

// Mended (M31): there was no pause, and a window in the background played on.
bool pause_look(int pause_key) {
  bool now_held = held(ACT_PAUSE);
  bool pressed = now_held && !pause_was_held;
  pause_was_held = now_held;
  bool was_paused = paused;
  if (pressed) paused = !paused;
  // The window going to the background pauses; only the key brings play back.
  if (focus_lost != 0) {
    focus_lost = 0;
    paused = true;
  }
  if (paused && !was_paused) draw_paused(pause_key);
  // The look that begins or ends a pause plays no frame either, so a pause is purely added frames.
  return paused || was_paused;
}

bool play_paused() { return paused; }
