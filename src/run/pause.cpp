// Pausing play: the pause key or the window losing the focus stops the frame until the key is pressed again.
#include "run/pause.h"

#include <allegro.h>

#include "input/input.h"
#include "player/player.h"
#include "render/render.h"

static bool paused;
static bool pause_was_held;

void pause_level_start() {
  paused = false;
  focus_lost = 0;
  // A pause key held from before the level counts as no press.
  pause_was_held = held(ACT_PAUSE);
}

// Over the frozen playfield, in the end screens' colours; the status bar below it stays as it was.
static void draw_paused() {
  textout_centre_ex(buff, font, PAUSED_CAPTION, SCREEN_W_PX / 2, (PLAY_H_PX - text_height(font)) / 2,
                    COL_BACKGROUND, COL_BLACK);
  show_frame();
}

// Mended: there was no pause, and a window in the background played on.
bool pause_look() {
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
  if (paused && !was_paused) draw_paused();
  // The look that begins or ends a pause plays no frame either, so a pause is purely added frames.
  return paused || was_paused;
}
